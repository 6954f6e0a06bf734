// SPDX-License-Identifier: MIT
// The batch command eolica-batch: speeds in, one CSV row per speed out.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eolica::batch {

/// The command's exit statuses.
inline constexpr int kExitSuccess = 0;  ///< every line processed (or --help, --version)
inline constexpr int kExitFailure = 1;  ///< an input unreadable, output unwritable, or out of memory
inline constexpr int kExitUsage = 2;    ///< wrong arguments

/// What the arguments ask for.
struct CommandLine {
    enum class Action { kRun, kHelp, kVersion, kUsageError };
    Action action = Action::kRun;
    /// The inputs in order, "-" for standard input; just "-" when none is named.
    std::vector<std::string> files;
    /// --quiet: no progress display.
    bool quiet = false;
    /// For kUsageError: the unknown option.
    std::string badOption;
};

/// Reads the arguments (without the program name). "--help" and
/// "--version" ask for the usage and the version; "--quiet" turns the
/// progress display off; "--" ends the options, so every later argument is
/// a file; a lone "-" is standard input; any other argument starting with
/// "-" before "--" is an unknown option. The first of --help, --version and
/// an unknown option decides.
/// Example: {"a.txt", "--", "-x"} runs on the files "a.txt" and "-x";
/// {"-v"} is a usage error naming "-v".
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

/// The usage text, ending with an LF.
std::string_view UsageText();

/// Runs the command on the arguments (without the program name): writes
/// the header and one row per input line to out, usage and errors to err
/// (every message starting with "eolica-batch:"), and a progress line to
/// err when it is a terminal and out is not. Standard input is the file descriptor
/// standardInput; a UTF-8 byte-order mark at the start of each input is
/// skipped. Returns the exit status: kExitSuccess, kExitFailure when an
/// input could not be opened or read (the others are still processed),
/// the output could not be written, or memory ran out; kExitUsage for
/// wrong arguments.
/// Example: the arguments {} with "36\n" on standard input write the header
/// and "36,0.50,12.00,4380.00,ok,\n" and return 0.
int RunBatch(const std::vector<std::string_view>& args, int standardInput, std::FILE* out,
             std::FILE* err);

}  // namespace eolica::batch
