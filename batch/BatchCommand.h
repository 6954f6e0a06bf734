// SPDX-License-Identifier: MIT
// The batch command eolica-batch: speeds in, one CSV row per speed out.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "Arguments.h"
#include "RowFeeder.h"

namespace eolica::batch {

/// The command's exit statuses.
inline constexpr int kExitSuccess = 0;  ///< every line processed (or --help, --version)
inline constexpr int kExitFailure = 1;  ///< an input unreadable, output unwritable, or out of memory
inline constexpr int kExitUsage = 2;    ///< wrong arguments
/// Added to the number of the signal that interrupted the run (the status
/// a shell shows for a process the signal ended).
inline constexpr int kExitSignal = 128;

/// Runs the command on the arguments (without the program name, each in
/// UTF-8): writes the header and one row per input line to out, usage and
/// errors to err (every message starting with "eolica-batch:"), a progress
/// line to err when it is a terminal and out is not, and a line on err
/// saying how to type the speeds when standard input is read from a
/// terminal. Standard input is the file descriptor standardInput. Each
/// input is UTF-8, or UTF-16 with its byte-order mark (InputDecoder); a
/// UTF-8 mark at its start is skipped. Returns the exit status:
/// kExitSuccess, kExitFailure when an input could not be opened or read
/// (the others are still processed), the output could not be written, or
/// memory ran out; kExitUsage for wrong arguments. An input that is the
/// output itself (a regular file with bytes left to read) ends the run
/// with kExitFailure before anything is written. With -o FILE the rows go
/// to an OutputFile, which replaces FILE only when the status is
/// kExitSuccess. Once CatchInterruptions caught a signal, the run stops
/// taking rows, writes those finished, leaves FILE as it was and returns
/// kExitSignal + the signal's number.
/// Example: the arguments {} with "36\n" on standard input write the header
/// and "36,0.50,12.00,4380.00,ok,\n" and return 0.
int RunBatch(const std::vector<std::string_view>& args, int standardInput, std::FILE* out,
             std::FILE* err);

/// RunBatch with the spreading over threads given instead of the usual one
/// (tests force it onto small inputs this way).
/// Example: RunBatch({}, fd, out, err, {.threads = 2, .threshold = 0,
/// .chunkSize = 3, .readSize = 5}) writes the same bytes as
/// RunBatch({}, fd, out, err).
int RunBatch(const std::vector<std::string_view>& args, int standardInput, std::FILE* out,
             std::FILE* err, const Parallelism& parallelism);

}  // namespace eolica::batch
