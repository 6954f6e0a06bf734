// SPDX-License-Identifier: MIT
// eolica-batch: the wind energy calculation for many speeds at once.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <string_view>
#include <vector>

#include "BatchCommand.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // Bytes in, bytes out: no CRLF added to the rows, no end of input at 0x1A.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    constexpr int kStandardInput = 0;
#else
    constexpr int kStandardInput = STDIN_FILENO;
#endif
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return eolica::batch::RunBatch(args, kStandardInput, stdout, stderr);
}
