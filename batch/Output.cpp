// SPDX-License-Identifier: MIT
#include "Output.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace eolica::batch {
namespace {

#ifdef _WIN32
// The console behind a stream, or null.
HANDLE ConsoleOfStream(std::FILE* stream) { return static_cast<HANDLE>(ConsoleOf(_fileno(stream))); }

// Shows UTF-8 text on a console as UTF-16. Returns 0 or an errno value.
int WriteConsoleText(HANDLE console, std::string_view text) {
    while (!text.empty()) {
        // A piece that fits the count types; pieces end between characters
        // (never in front of a continuation byte).
        std::size_t size = std::min<std::size_t>(text.size(), 1 << 16);
        while (size > 1 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) {
            --size;
        }
        std::wstring wide(size, L'\0');
        const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(size),
                                              wide.data(), static_cast<int>(wide.size()));
        for (int done = 0; done < units;) {
            DWORD written = 0;
            if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(units - done), &written,
                               nullptr) ||
                written == 0) {
                return EIO;
            }
            done += static_cast<int>(written);
        }
        text.remove_prefix(size);
    }
    return 0;
}
#endif

}  // namespace

#ifdef _WIN32
void* ConsoleOf(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) return nullptr;
    return handle;
}
#endif

TextOutput::TextOutput(std::FILE* stream) : stream_(stream) {
#ifdef _WIN32
    console_ = ConsoleOfStream(stream);
#endif
}

void TextOutput::Write(std::string_view text) {
    if (error_ != 0) return;
#ifdef _WIN32
    if (console_ != nullptr) {
        // Whatever the stream's buffer holds goes first.
        if (std::fflush(stream_) != 0) {
            error_ = errno != 0 ? errno : EIO;
            return;
        }
        error_ = WriteConsoleText(static_cast<HANDLE>(console_), text);
        return;
    }
#endif
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) {
        error_ = errno != 0 ? errno : EIO;
    }
}

bool TextOutput::Flush() {
    if (error_ == 0 && (std::fflush(stream_) != 0 || std::ferror(stream_))) {
        error_ = errno != 0 ? errno : EIO;
    }
    return error_ == 0;
}

void Report(std::FILE* err, std::string_view message) {
    std::string line(kProgram);
    line += ": ";
    line += message;
    line += '\n';
    TextOutput output(err);
    output.Write(line);
    output.Flush();
}

void ReportFileError(std::FILE* err, std::string_view what, std::string_view name, bool isFile,
                     int error) {
    std::string message(what);
    message += ' ';
    if (isFile) message += '\'';
    message += name;
    if (isFile) message += '\'';
    message += ": ";
    message += std::strerror(error);
    Report(err, message);
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return ConsoleOfStream(stream) != nullptr;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}

}  // namespace eolica::batch
