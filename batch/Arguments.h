// SPDX-License-Identifier: MIT
// The batch command's arguments: what it is asked to do, on which inputs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CsvRows.h"

namespace eolica::batch {

/// What the arguments ask for.
struct CommandLine {
    enum class Action { kRun, kHelp, kVersion, kUsageError };
    Action action = Action::kRun;
    /// The inputs in order, "-" for standard input; just "-" when none is named.
    std::vector<std::string> files;
    /// Where each of files stands in the arguments (none for the "-" put
    /// there when no file is named).
    std::vector<std::size_t> fileArguments;
    /// --quiet: no progress display.
    bool quiet = false;
    /// --bom: the output starts with a UTF-8 byte-order mark.
    bool byteOrderMark = false;
    /// --column NAME|N: the inputs are CSV with a header, the speeds in
    /// that column; none for one speed per line.
    std::optional<CsvColumn> column;
    /// -o FILE, --output FILE: the file the rows go to, written whole or not
    /// at all; empty for standard output.
    std::string output;
    /// For kUsageError: the unknown option, or the option whose value is
    /// missing or wrong.
    std::string badOption;
    /// For kUsageError: badOption needs a value that is missing.
    bool missingValue = false;
    /// For kUsageError: badOption's value, which it cannot take.
    std::string badValue;
};

/// Reads the arguments (without the program name), each in UTF-8.
/// "--help" (or "/?") and "--version" ask for the usage and the version;
/// "--quiet" turns the progress display off; "--bom" puts a byte-order mark
/// before the output; "--column NAME", "--column=NAME" (or a number from
/// 1 instead of NAME) read each input as CSV with that speed column (the
/// last one counts; a value missing, empty or 0 is a usage error); "-o
/// FILE", "--output FILE" or "--output=FILE" name the output file (the last
/// one counts; "-" is standard output, a FILE missing or empty is a usage
/// error); "--" ends the options, so every later argument is a
/// file; a lone "-" is standard input; any other argument starting with "-"
/// before "--" is an unknown option. The first of --help, /?, --version and
/// an unknown option decides.
/// Example: {"a.txt", "--", "-x"} runs on the files "a.txt" and "-x";
/// {"-v"} is a usage error naming "-v"; {"/?"} asks for the usage.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

/// The usage text, ending with an LF.
std::string_view UsageText();

}  // namespace eolica::batch
