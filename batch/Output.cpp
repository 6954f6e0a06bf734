// SPDX-License-Identifier: MIT
#include "Output.h"

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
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
        // A piece that fails to convert is an error, not a text left out.
        if (units <= 0) return EIO;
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

// Whether a text of whole rows ends within the first size bytes; the last
// such end in *end.
bool LastEndWithin(const std::vector<std::size_t>& ends, std::size_t size, std::size_t* end) {
    bool any = false;
    for (const std::size_t at : ends) {
        if (at > size) break;
        *end = at;
        any = true;
    }
    return any;
}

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
    // errno cleared first: a call that fails without saying why is an EIO,
    // not the error some earlier call left behind.
    errno = 0;
    if (std::fflush(stream_) != 0) error_ = errno != 0 ? errno : EIO;
    fd_ = ::fileno(stream_);
}

TextOutput::~TextOutput() { Flush(); }

bool TextOutput::WriteUngathered(std::string_view text, bool whole) {
#ifdef _WIN32
    if (console_ != nullptr) {
        error_ = WriteConsoleText(static_cast<HANDLE>(console_), text);
        return true;
    }
#endif
    if (text.size() < kGathered) return false;
    SendLarge(text, whole);
    return true;
}

void TextOutput::Write(std::string_view rows) {
    // Nothing written marks nothing whole (the row under way stays a part).
    if (error_ != 0 || rows.empty() || WriteUngathered(rows, true)) return;
    gathered_.append(rows);
    whole_ = gathered_.size();
    if (ends_.empty() || ends_.back() != whole_) ends_.push_back(whole_);
    if (whole_ >= kGathered) Send(whole_);
}

void TextOutput::WritePart(std::string_view part) {
    if (error_ != 0 || WriteUngathered(part, false)) return;
    gathered_.append(part);
    // A row too long to hold goes out in pieces, after the whole rows.
    if (gathered_.size() - whole_ >= kGathered) {
        Send(gathered_.size());
    } else if (whole_ >= kGathered) {
        Send(whole_);
    }
}

bool TextOutput::Flush() {
    if (error_ == 0 && whole_ > 0) Send(whole_);
    return error_ == 0;
}

// Hands the bytes to the system, carrying on after short counts and
// interrupted calls. Returns how many went out: all of them, or fewer with
// the error in error_.
std::size_t TextOutput::Hand(std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Pieces that fit the count types of every system.
        const std::size_t piece = std::min<std::size_t>(bytes.size() - sent, std::size_t{1} << 30);
        errno = 0;
#ifdef _WIN32
        const int got = _write(fd_, bytes.data() + sent, static_cast<unsigned>(piece));
#else
        const ssize_t got = ::write(fd_, bytes.data() + sent, piece);
#endif
        if (got > 0) {
            sent += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            error_ = got < 0 && errno != 0 ? errno : EIO;
            break;
        }
    }
    return sent;
}

// A text too large to gather goes out from where it is, after what is
// gathered; whole says whether it ends a row.
void TextOutput::SendLarge(std::string_view text, bool whole) {
    if (!gathered_.empty()) Send(gathered_.size());
    if (error_ != 0) return;
    const std::size_t sent = Hand(text);
    if (error_ != 0) {
        // Its rows' ends are not known: back to the last whole row before it.
        if (partSent_ + sent != 0) CutBack(partSent_ + sent);
        return;
    }
    partSent_ = whole ? 0 : partSent_ + text.size();
}

// Hands the first size bytes gathered to the system.
void TextOutput::Send(std::size_t size) {
    const std::size_t sent = Hand(std::string_view(gathered_).substr(0, size));
    if (error_ != 0) {
        CutBackToWholeRow(sent);
        gathered_.clear();
        whole_ = 0;
        ends_.clear();
        return;
    }
    // What follows the last whole row handed over is part of a row.
    std::size_t lastEnd = 0;
    partSent_ = LastEndWithin(ends_, size, &lastEnd) ? size - lastEnd : partSent_ + size;
    gathered_.erase(0, size);
    whole_ = whole_ > size ? whole_ - size : 0;
    std::erase_if(ends_, [size](std::size_t end) { return end <= size; });
    for (std::size_t& end : ends_) end -= size;
}

// After a failed write that handed over sent bytes: a regular file is cut
// back to the end of its last whole row. A pipe or a device keeps what it
// was given.
void TextOutput::CutBackToWholeRow(std::size_t sent) {
    std::size_t lastEnd = 0;
    const std::uint64_t partial = LastEndWithin(ends_, sent, &lastEnd) ? sent - lastEnd : partSent_ + sent;
    if (partial != 0) CutBack(partial);
}

// Takes the last bytes handed over back out of a regular file. False for
// anything else, or when the system refuses.
bool TextOutput::CutBack(std::uint64_t bytes) {
#ifdef _WIN32
    struct _stat64 status{};
    if (_fstat64(fd_, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return false;
    const __int64 at = _lseeki64(fd_, 0, SEEK_CUR);
    if (at < 0 || static_cast<std::uint64_t>(at) < bytes) return false;
    const __int64 cut = at - static_cast<__int64>(bytes);
    return _chsize_s(fd_, cut) == 0 && _lseeki64(fd_, cut, SEEK_SET) == cut;
#else
    struct stat status{};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // Appending, the bytes went to the file's end; else to the offset.
    const int flags = ::fcntl(fd_, F_GETFL);
    const off_t at = flags >= 0 && (flags & O_APPEND) != 0 ? status.st_size : ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0 || static_cast<std::uint64_t>(at) < bytes) return false;
    const off_t cut = at - static_cast<off_t>(bytes);
    return ::ftruncate(fd_, cut) == 0 && ::lseek(fd_, cut, SEEK_SET) == cut;
#endif
}

bool TextOutput::DropPart() {
    if (console_ != nullptr) return false;
    if (partSent_ != 0) {
        if (error_ != 0 || !CutBack(partSent_)) return false;
        partSent_ = 0;
    }
    gathered_.resize(whole_);
    return true;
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
    ReportFileError(err, what, name, isFile, std::string_view(std::strerror(error)));
}

void ReportFileError(std::FILE* err, std::string_view what, std::string_view name, bool isFile,
                     std::string_view reason) {
    std::string message(what);
    message += ' ';
    if (isFile) message += '\'';
    message += name;
    if (isFile) message += '\'';
    message += ": ";
    message += reason;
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
