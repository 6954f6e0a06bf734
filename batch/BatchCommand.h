// The batch command eolica-batch: speeds in, one CSV row per speed out.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eolica::batch {

/// What the arguments ask for.
struct CommandLine {
    enum class Action { kRun, kHelp, kUsageError };
    Action action = Action::kRun;
    /// The inputs in order, "-" for standard input; just "-" when none is named.
    std::vector<std::string> files;
    /// For kUsageError: the unknown option.
    std::string badOption;
};

/// Reads the arguments (without the program name). "--help" asks for help;
/// "--" ends the options, so every later argument is a file; a lone "-" is
/// standard input; any other argument starting with "-" before "--" is an
/// unknown option. The first option found decides.
/// Example: {"a.txt", "--", "-x"} runs on the files "a.txt" and "-x";
/// {"-v"} is a usage error naming "-v".
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

/// The usage text, ending with an LF.
std::string_view UsageText();

/// Runs the command on the arguments (without the program name): writes
/// the header and one row per input line to out, usage and errors to err.
/// Standard input is the file descriptor standardInput. Returns the exit
/// status: 0 when every line was processed (or for --help), 2 for a usage
/// error, a file that could not be opened or read (the others are still
/// processed), or output that could not be written.
/// Example: the arguments {} with "36\n" on standard input write the header
/// and "36,0.50,12.00,4380.00,\n" and return 0.
int RunBatch(const std::vector<std::string_view>& args, int standardInput, std::FILE* out,
             std::FILE* err);

}  // namespace eolica::batch
