// SPDX-License-Identifier: MIT
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "Input.h"

namespace eolica::batch {
namespace {

// The folder part of a name, with its last slash ("" for none), and the
// rest.
void SplitName(const std::string& name, std::string* folder, std::string* base) {
#ifdef _WIN32
    // A drive's colon also ends the folder part: "C:out.csv" splits into "C:" and "out.csv", so a
    // temporary name built from the two stays on that drive.
    const std::size_t slash = name.find_last_of("/\\:");
#else
    const std::size_t slash = name.rfind('/');
#endif
    *folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    *base = slash == std::string::npos ? name : name.substr(slash + 1);
}

// Any failure to look the name up counts as "not a folder", so a name that does not exist yet
// passes this check and Create goes on to make it. A link to a folder counts as one on POSIX,
// since stat follows links.
bool IsFolder(const std::string& name) {
#ifdef _WIN32
    const std::wstring wide = WideName(name);
    if (wide.empty()) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    struct stat status{};
    return ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
#endif
}

#ifdef _WIN32
// MoveFileExW reports through GetLastError, not errno, while callers of Commit expect an errno
// value. Errors without a case here become EIO.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// Gives an unknown identity for an invalid handle or a failed query, so callers can pass on
// whatever handle they got without checking it first.
FileIdentity IdentityOfHandle(HANDLE handle) {
    FileIdentity identity;
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return identity;
    identity.known = true;
    // Folders on a disk have the type FILE_TYPE_DISK too, so the attribute is needed to leave them
    // out.
    identity.regular = GetFileType(handle) == FILE_TYPE_DISK &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    identity.volume = info.dwVolumeSerialNumber;
    // The two 32-bit halves make one number: high 1 and low 2 give 0x100000002. Widening comes
    // before the shift, which would otherwise push the high half out of its type.
    identity.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return identity;
}
#else
// The identity a file's status gives: its device and inode.
FileIdentity IdentityOfStatus(const struct stat& status) {
    FileIdentity identity;
    identity.known = true;
    identity.regular = S_ISREG(status.st_mode);
    identity.volume = static_cast<std::uint64_t>(status.st_dev);
    identity.index = static_cast<std::uint64_t>(status.st_ino);
    return identity;
}
#endif

}  // namespace

FileIdentity IdentityOf(int fd) {
#ifdef _WIN32
    // A descriptor without a handle gives -1 here, which is INVALID_HANDLE_VALUE and so ends as an
    // unknown identity.
    return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
#else
    struct stat status{};
    return ::fstat(fd, &status) == 0 ? IdentityOfStatus(status) : FileIdentity{};
#endif
}

FileIdentity IdentityOfName(const std::string& name) {
#ifdef _WIN32
    const std::wstring wide = WideName(name);
    if (wide.empty()) return {};
    // No access asked: only the file's identity is read.
    const HANDLE handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    const FileIdentity identity = IdentityOfHandle(handle);
    CloseHandle(handle);
    return identity;
#else
    struct stat status{};
    return ::stat(name.c_str(), &status) == 0 ? IdentityOfStatus(status) : FileIdentity{};
#endif
}

// Compares identities rather than names, so a redirected descriptor or a second link to the output
// is recognised. An output that is not a regular file never matches, nor does an unknown identity
// on either side.
bool ReadsTheOutput(int fd, const FileIdentity& output) {
    if (!output.regular || !IdentityOf(fd).SameFile(output)) return false;
#ifdef _WIN32
    const __int64 at = _lseeki64(fd, 0, SEEK_CUR);
    const __int64 size = _filelengthi64(fd);
#else
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    struct stat status{};
    const off_t size = ::fstat(fd, &status) == 0 ? status.st_size : 0;
#endif
    // A position that cannot be told counts as the start. With 10 bytes in the file, standing at 4
    // gives true and standing at 10 gives false; a size that could not be read is 0 on POSIX and
    // gives false.
    return (at < 0 ? 0 : at) < size;
}

bool OutputFile::Create(const std::string& name, int* error) {
    // Drops an output begun earlier on this object and not committed. It also leaves stream_ null,
    // which the loop over temporary names on Windows relies on to run at all.
    Discard();
    std::string folder;
    std::string base;
    SplitName(name, &folder, &base);
    // An empty base means the name is empty or ends in a separator, as "out/" does, so there is no
    // file name to write to.
    if (base.empty() || IsFolder(name)) {
        *error = EISDIR;
        return false;
    }
    // A device or a pipe (the null device, a terminal) cannot be replaced:
    // it is written as it is.
    const FileIdentity existing = IdentityOfName(name);
    // A name with no file behind it has an unknown identity and goes on to the temporary file
    // below, as a regular file does.
    if (existing.known && !existing.regular) {
        // errno cleared before each call whose failure falls back to EIO
        // when it gives no reason, so that no earlier call's error shows.
        errno = 0;
#ifdef _WIN32
        const std::wstring wide = WideName(name);
        const int fd = _wopen(wide.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
        stream_ = fd < 0 ? nullptr : _fdopen(fd, "wb");
#else
        const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
        stream_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
#endif
        if (!stream_) {
            *error = errno != 0 ? errno : EIO;
#ifdef _WIN32
            // When only _fdopen failed, the descriptor still belongs to this code. *error is set
            // first because closing may change errno.
            if (fd >= 0) _close(fd);
#else
            if (fd >= 0) ::close(fd);
#endif
            return false;
        }
        // temporary_ stays empty, which marks a direct write: Commit then only flushes and closes,
        // and Discard has nothing to remove.
        name_ = name;
        return true;
    }
#ifdef _WIN32
    // Shared by all objects, so that outputs made one after another in a process get different
    // names. For "out.csv" in process 1234 the first is ".out.csv.1234-0.tmp".
    static unsigned made = 0;
    for (int attempt = 0; attempt < 100 && !stream_; ++attempt) {
        const std::string temporary = folder + "." + base + "." + std::to_string(_getpid()) + "-" +
                                      std::to_string(made++) + ".tmp";
        const std::wstring wide = WideName(temporary);
        if (wide.empty()) {
            *error = ENOENT;
            return false;
        }
        const int fd = _wopen(wide.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                              _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            // _O_EXCL refuses a name already taken, perhaps left by an earlier process with the
            // same id; the next attempt has a higher number. Other errors would not go away with a
            // new name.
            if (errno == EEXIST) continue;
            *error = errno;
            return false;
        }
        stream_ = _fdopen(fd, "wb");
        if (!stream_) {
            *error = errno;
            _close(fd);
            // temporary_ is not set yet, so Discard would not find this file; it is removed here.
            _wunlink(wide.c_str());
            return false;
        }
        temporary_ = temporary;
    }
    // Reached only when all 100 names were taken.
    if (!stream_) {
        *error = EEXIST;
        return false;
    }
#else
    // mkostemp replaces the X's in place, hence the writable copy ending in a null. Staying in the
    // target's folder keeps the later rename within one file system, where it can replace the file
    // in a single step.
    std::string pattern = folder + "." + base + ".XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    temporary_ = path.data();
    // The permissions of the file it replaces, or those of a new file.
    struct stat status{};
    // mkostemp makes the file readable and writable by its owner alone, so the mode must be set
    // explicitly.
    mode_t mode = 0;
    if (::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        mode = status.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        *error = errno;
        ::close(fd);
        // temporary_ is already set here, so Discard removes the file; stream_ is null, so the
        // descriptor had to be closed separately.
        Discard();
        return false;
    }
#endif
    name_ = name;
    return true;
}

bool OutputFile::Commit(int* error) {
    // No Create succeeded, or the output was already committed or discarded.
    if (!stream_) {
        *error = EBADF;
        return false;
    }
    int failure = 0;
    // errno cleared before each call, so that one failing without saying
    // why is an EIO, not the error an earlier call left.
    errno = 0;
    if (std::fflush(stream_) != 0) failure = errno != 0 ? errno : EIO;
    // On the disk before it takes the name, so that a crash leaves the
    // old file or the new one.
    errno = 0;
#ifdef _WIN32
    if (failure == 0 && !temporary_.empty() && _commit(_fileno(stream_)) != 0) failure = errno != 0 ? errno : EIO;
#else
    if (failure == 0 && !temporary_.empty() && ::fsync(::fileno(stream_)) != 0) failure = errno != 0 ? errno : EIO;
#endif
    errno = 0;
    // The stream is closed even after a failure, and the first failure is the one kept. Closing
    // comes before the rename, as Windows would refuse to move the open file.
    if (std::fclose(stream_) != 0 && failure == 0) failure = errno != 0 ? errno : EIO;
    // fclose releases the stream even when it fails, so Discard must not close it again.
    stream_ = nullptr;
    if (failure == 0 && !temporary_.empty()) {
#ifdef _WIN32
        if (!MoveFileExW(WideName(temporary_).c_str(), WideName(name_).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            failure = ErrnoOf(GetLastError());
        }
#else
        errno = 0;
        if (std::rename(temporary_.c_str(), name_.c_str()) != 0) failure = errno != 0 ? errno : EIO;
#endif
    }
    if (failure != 0) {
        *error = failure;
        Discard();
        return false;
    }
    // The file now has its final name; with this cleared, the Discard in the destructor does
    // nothing.
    temporary_.clear();
    return true;
}

// Can be called repeatedly: both members are reset once dealt with. The stream is closed before
// the file is removed, because Windows does not delete a file this process holds open that way.
void OutputFile::Discard() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (temporary_.empty()) return;
#ifdef _WIN32
    _wunlink(WideName(temporary_).c_str());
#else
    ::unlink(temporary_.c_str());
#endif
    temporary_.clear();
}

}  // namespace eolica::batch
