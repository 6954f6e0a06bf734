// SPDX-License-Identifier: MIT
// What the batch tests share for the command's output files.
#pragma once

#include <cstdio>
#include <string>

namespace eolica::batch::test_files {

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
