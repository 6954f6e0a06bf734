// SPDX-License-Identifier: MIT
// The batch command eolica-batch: speeds in, one CSV row per speed out.
#pragma once

#include <cstddef>
#include <cstdint>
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

/// How the rows of a large input are spread over threads. The output is
/// the same bytes whatever these are; they only decide the speed.
struct Parallelism {
    /// Threads that compute rows: 0 for as many as the processors the
    /// process may run on (at most kMaxThreads); 1 for none, the calling
    /// thread doing everything itself; 2 or more for that many workers, the
    /// calling thread reading and writing.
    unsigned threads = 0;
    /// An input is spread over the threads from its start when it is a
    /// regular file of at least this many bytes, and from its next line end
    /// once it has delivered this many (a pipe, a terminal). Below it, no
    /// thread is started.
    std::int64_t threshold = std::int64_t{2} << 20;
    /// Bytes of whole lines handed to a thread at a time (1 to 1 MiB). A
    /// line longer than twice this is handled by the calling thread, in
    /// order.
    std::size_t chunkSize = std::size_t{16} << 10;
    /// Bytes asked of each read of an input (1 to 16 MiB).
    std::size_t readSize = std::size_t{64} << 10;

    static constexpr unsigned kMaxThreads = 8;
};

/// RunBatch with the spreading over threads given instead of the usual one
/// (tests force it onto small inputs this way).
/// Example: RunBatch({}, fd, out, err, {.threads = 2, .threshold = 0,
/// .chunkSize = 3, .readSize = 5}) writes the same bytes as
/// RunBatch({}, fd, out, err).
int RunBatch(const std::vector<std::string_view>& args, int standardInput, std::FILE* out,
             std::FILE* err, const Parallelism& parallelism);

}  // namespace eolica::batch
