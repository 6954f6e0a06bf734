// SPDX-License-Identifier: MIT
// What the batch tests share for the command's input and output files.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#endif

namespace eolica::batch::test_files {

/// A new empty temporary file, open for reading and writing in binary, that
/// is removed when it is closed; throws std::runtime_error when none can be
/// made. Example: std::FILE* f = NewTempFile(); fputs("36\n", f); rewind(f).
///
/// On Windows the file gets a name of this process's own, created only if it
/// does not exist yet: the runtime's own temporary files are named from the
/// clock and opened without that check, so tests run side by side in other
/// processes could be handed the same file, or none.
inline std::FILE* NewTempFile() {
#ifdef _WIN32
    static std::atomic<unsigned> made{0};
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const auto clock = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "eolica-test-" + std::to_string(_getpid()) + "-" + std::to_string(made++) + "-" +
                                 std::to_string(clock % 1'000'000) + ".tmp";
        const int fd = _open((folder / name).string().c_str(),
                             _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
        if (fd < 0) continue;
        if (std::FILE* file = _fdopen(fd, "w+b")) return file;
        _close(fd);
    }
    throw std::runtime_error("no temporary file could be made in " + folder.string());
#else
    if (std::FILE* file = std::tmpfile()) return file;
    throw std::runtime_error("no temporary file could be made");
#endif
}

/// The whole content of a temporary file the command wrote into, read from
/// its start; the file is closed. Example: after fputs("a,b\n", f),
/// ReadAll(f) gives "a,b\n".
inline std::string ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    return text;
}

}  // namespace eolica::batch::test_files
