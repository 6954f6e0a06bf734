// SPDX-License-Identifier: MIT
#include "Input.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>

#include "CodePage.h"
#include "Interruption.h"
#include "Output.h"
#include "WindowsArguments.h"

namespace eolica::batch {

std::string_view InputDecoder::Decode(std::string_view bytes) {
    if (form_ == Form::kBytes) return bytes;
    text_.clear();
    while (form_ == Form::kUndecided && !bytes.empty()) {
        const auto c = static_cast<unsigned char>(bytes.front());
        // The marks: EF BB BF, FF FE, FE FF.
        bool taken = true;
        if (startCount_ == 0) {
            taken = c == 0xEF || c == 0xFF || c == 0xFE;
        } else if (start_[0] == 0xEF) {
            taken = c == (startCount_ == 1 ? 0xBB : 0xBF);
            if (taken && startCount_ == 2) {
                form_ = Form::kBytes;
                startCount_ = 0;
            }
        } else if (start_[0] == 0xFF || start_[0] == 0xFE) {
            taken = c == (start_[0] == 0xFF ? 0xFE : 0xFF);
            if (taken) {
                form_ = start_[0] == 0xFF ? Form::kUtf16Le : Form::kUtf16Be;
                startCount_ = 0;
            }
        }
        if (!taken) {
            // Not a mark after all: the bytes held for one are text.
            form_ = Form::kBytes;
            text_.append(reinterpret_cast<const char*>(start_), startCount_);
            startCount_ = 0;
            break;
        }
        if (form_ == Form::kUndecided) start_[startCount_++] = c;
        bytes.remove_prefix(1);
    }
    switch (form_) {
        case Form::kUndecided:
            return {};
        case Form::kBytes:
            if (text_.empty()) return bytes;
            text_.append(bytes);
            return text_;
        case Form::kUtf16Le:
        case Form::kUtf16Be:
            DecodeUtf16(bytes);
            return text_;
    }
    return {};
}

std::string_view InputDecoder::Finish() {
    text_.clear();
    if (form_ == Form::kUndecided) {
        text_.append(reinterpret_cast<const char*>(start_), startCount_);
        startCount_ = 0;
    }
    utf16_.Finish(text_);
    if (oddByte_ >= 0) AppendUtf8(text_, kReplacementCharacter);
    oddByte_ = -1;
    return text_;
}

void InputDecoder::DecodeUtf16(std::string_view bytes) {
    const bool little = form_ == Form::kUtf16Le;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (oddByte_ < 0) {
            oddByte_ = b;
            continue;
        }
        const auto first = static_cast<unsigned>(oddByte_);
        oddByte_ = -1;
        utf16_.Append(text_, static_cast<char16_t>(little ? (b << 8) | first : (first << 8) | b));
    }
}

#ifdef _WIN32
std::wstring WideName(const std::string& utf8) {
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int size = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), units);
    return wide;
}

std::string Utf8Name(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) return {};
    const int size = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), bytes, nullptr, nullptr);
    return text;
}
#endif

int OpenInput(const std::string& name, int* error) {
#ifdef _WIN32
    const std::wstring wide = WideName(name);
    if (wide.empty()) {
        *error = ENOENT;
        return -1;
    }
    // Read as bytes: the text mode would end the input at a 0x1A byte and
    // turn CRLF into LF.
    const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        *error = errno;
        // A wildcard that matched no file: no name on Windows holds one.
        if (HasWildcard(name)) *error = ENOENT;
        // Windows refuses to open a folder ("permission denied"); elsewhere
        // reading it fails with EISDIR. The same message on every system.
        struct _stat64 info;
        if (*error == EACCES && _wstat64(wide.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR) {
            *error = EISDIR;
        }
    }
    return fd;
#else
    // No descriptor leaks into child processes.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) *error = errno;
    return fd;
#endif
}

void CloseInput(int fd) {
#ifdef _WIN32
    _close(fd);
#else
    ::close(fd);
#endif
}

std::size_t HandOutBytes(std::string& pending, char* buffer, std::size_t size) {
    const std::size_t count = std::min(size, pending.size());
    std::copy_n(pending.data(), count, buffer);
    pending.erase(0, count);
    return count;
}

std::int64_t RegularFileSize(int fd) {
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<std::int64_t>(status.st_size);
}

InputReader::InputReader(int fd) : fd_(fd) {
#ifdef _WIN32
    console_ = ConsoleOf(fd);
#endif
}

std::int64_t InputReader::Read(char* buffer, std::size_t size, int* error) {
    // Reads are small, so their size fits the count type of every system.
    const auto count = static_cast<unsigned>(std::min<std::size_t>(size, std::size_t{1} << 24));
#ifdef _WIN32
    if (console_ != nullptr) {
        // What the last read had no room for comes first.
        if (!pending_.empty()) return static_cast<std::int64_t>(HandOutBytes(pending_, buffer, count));
        std::wstring typed(std::max(count / 2, 1U), L'\0');
        DWORD units = 0;
        if (!ReadConsoleW(static_cast<HANDLE>(console_), typed.data(), static_cast<DWORD>(typed.size()),
                          &units, nullptr)) {
            *error = EIO;
            return -1;
        }
        // Ctrl+Z at the start of a line ends the input, as Windows programs do.
        if (units == 0 || (lineStart_ && typed[0] == L'\x1A')) return 0;
        lineStart_ = typed[units - 1] == L'\n';
        // Little-endian UTF-16, whatever the host (Windows hosts are all
        // little-endian).
        // A one-byte buffer takes the unit's second byte on the next read.
        for (DWORD i = 0; i < units; ++i) {
            const auto unit = static_cast<unsigned>(typed[i]);
            pending_ += static_cast<char>(unit & 0xFF);
            pending_ += static_cast<char>(unit >> 8);
        }
        return static_cast<std::int64_t>(HandOutBytes(pending_, buffer, count));
    }
    for (;;) {
        const int got = _read(fd_, buffer, count);
        if (got >= 0) return got;
        if (errno != EINTR) break;
    }
#else
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, count);
        if (got >= 0) return static_cast<std::int64_t>(got);
        // Interrupted to end the run: no more reading.
        if (errno != EINTR || InterruptingSignal() != 0) break;
    }
#endif
    *error = errno;
    return -1;
}

bool InputReader::Interactive() const {
#ifdef _WIN32
    return console_ != nullptr;
#else
    return ::isatty(fd_) != 0;
#endif
}

std::string TypingHint(bool csv) {
    std::string hint = csv ? "type the CSV header, then one record per line" : "type one speed in km/h per line";
#ifdef _WIN32
    hint += "; to end, press Ctrl+Z then Enter";
#else
    hint += "; to end, press Ctrl+D at the start of a line";
#endif
    return hint;
}

}  // namespace eolica::batch
