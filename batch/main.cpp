// SPDX-License-Identifier: MIT
// eolica-batch: the wind energy calculation for many speeds at once.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "BatchCommand.h"
#include "Interruption.h"
#ifdef _WIN32
#include "Input.h"
#include "WindowsArguments.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    // Bytes in, bytes out: no CRLF added to the rows, no end of input at 0x1A.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    constexpr int kStandardInput = 0;
    // The arguments as typed, in UTF-8 (argv holds them in the system's
    // 8-bit code page, which loses every letter outside it), split from the
    // command line itself, which still shows which parts were quoted: an
    // unquoted file name with "*" or "?" is expanded to the files it
    // matches, as Windows programs do (no Windows shell expands them).
    const std::string line = eolica::batch::Utf8Name(GetCommandLineW());
    if (!line.empty()) {
        arguments = eolica::batch::ExpandFileArguments(eolica::batch::SplitWindowsCommandLine(line),
                                                       eolica::batch::FindMatchingFiles);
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
