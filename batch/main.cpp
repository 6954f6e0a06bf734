// SPDX-License-Identifier: MIT
// eolica-batch: the wind energy calculation for many speeds at once.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "BatchCommand.h"
#include "Interruption.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    // Bytes in, bytes out: no CRLF added to the rows, no end of input at 0x1A.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    constexpr int kStandardInput = 0;
    // The arguments as typed, in UTF-8 (argv holds them in the system's
    // 8-bit code page, which loses every letter outside it).
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) {
            const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string argument(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
            argument.resize(argument.size() - 1);  // the terminating NUL
            arguments.push_back(std::move(argument));
        }
        LocalFree(wide);
    } else {
        for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    }
#else
    constexpr int kStandardInput = STDIN_FILENO;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
#endif
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    // Ctrl+C, a kill or a closed terminal: the rows finished so far are
    // written whole, and the command ends by that signal.
    eolica::batch::CatchInterruptions();
    const int status = eolica::batch::RunBatch(args, kStandardInput, stdout, stderr);
    eolica::batch::EndByInterruption();
    return status;
}
