// SPDX-License-Identifier: MIT
#include "Arguments.h"

#include <array>
#include <cstddef>
#include <string>

#include "Csv.h"
#include "Output.h"
#include "SpeedRow.h"
#include "Vocabulary.h"

namespace eolica::batch {
namespace {

// The usage text's first lines after the command's name, before the
// columns and words that the help takes from their tables (see Usage).
constexpr std::string_view kUsageStart =
    " [OPTION]... [FILE]...\n"
    "Computes, for each line of each FILE, what the calculator's \"calcola\" button\n"
    "gives for that wind speed in km/h, and writes one CSV row per line:\n";

// The options and the exit status.
constexpr std::string_view kUsageOptions =
    "  --column NAME, --column N\n"
    "             read each FILE as CSV with a header row, the speeds in its\n"
    "             column NAME (or the Nth, from 1); each row is the FILE's own\n"
    "             fields, then the result columns\n"
    "  --bom      start the output with a UTF-8 byte-order mark, so that a\n"
    "             spreadsheet opening the file reads its accented letters\n"
    "  --quiet    no progress line on a terminal\n"
    "  -o, --output FILE\n"
    "             write the rows to FILE, which is replaced only when the run\n"
    "             succeeds (else it stays as it was); its bytes are UTF-8 whatever\n"
    "             the shell: use it in PowerShell, whose > re-encodes as UTF-16\n"
    "  --help, /? show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options: every later argument is a FILE\n"
    "\n"
    "Exit status: 0 when every line was processed, whatever its outcome;\n"
    "1 when a FILE could not be read or, with --column, its header is not\n"
    "usable (the others are still processed), the output could not be\n"
    "written, an input is the output itself, or memory ran out; 2 for wrong\n"
    "arguments. Ctrl+C, SIGTERM or SIGHUP end the run after the rows\n"
    "finished so far, by that signal.\n";

// The names as a list: "a, b, c or d".
template <class Names>
std::string ListOf(const Names& names) {
    std::string list;
    // After the decrement, left is the number of names still to come: two or more call for a
    // comma, exactly one for " or ", none for nothing. With three names it runs 2, 1, 0, giving
    // "a, b or c"; a single name stands alone.
    std::size_t left = names.size();
    for (const std::string_view name : names) {
        list.append(name);
        --left;
        if (left > 1) list.append(", ");
        if (left == 1) list.append(" or ");
    }
    return list;
}

// Puts the help together from the fixed texts and the tables, so that a changed outcome word,
// column or formula starter shows up in it without an edit here. The order of the appends matters:
// the pieces from the tables complete sentences that the fixed texts begin or end.
std::string Usage() {
    std::array<std::string_view, kOutcomeTable.size()> words;
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = kOutcomeTable[i].word;
    std::array<std::string_view, kFormulaStarters.size()> starters;
    for (std::size_t i = 0; i < starters.size(); ++i) starters[i] = kFormulaStarters[i].name;
    std::string usage = "Usage: " + std::string(kProgram);
    usage.append(kUsageStart);
    // The header constant is also what a run writes as its first output line, so it brings its own
    // line end and the sentence about the status column starts on a new line.
    usage.append("  ").append(kCsvHeader);
    usage.append(ColumnName(Column::kStatus)).append(" is ").append(ListOf(words));
    usage.append(
        ". With no FILE, or when FILE is -,\n"
        "reads standard input. A FILE may be UTF-8 or, starting with its byte-order\n"
        "mark, UTF-16; the rows are UTF-8. A speed that is not a number and starts\n"
        "with ");
    usage.append(ListOf(starters));
    usage.append(
        " is written with a leading ' so that no\n"
        "spreadsheet runs it. On Windows, a FILE holding * or ? and no quotes\n"
        "stands for the files it matches, in name order.\n"
        "\n");
    usage.append(kUsageOptions);
    return usage;
}

}  // namespace

// Goes through the arguments once, from left to right. A repeated option overwrites the earlier
// value, while help, version and usage errors return at once, so nothing after them is looked at:
// {"--help", "-v"} asks for help and never reports "-v".
CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine command;
    // Every option test below starts with this flag, so once "--" clears it each argument falls
    // through to the last branch and is a file, even a second "--".
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options && (arg == "-o" || arg == "--output")) {
            // The end of the arguments must be tested first, since args[i + 1] does not exist
            // there. Whatever follows is taken as the value, even when it looks like an option:
            // {"-o", "--quiet"} names a file "--quiet".
            if (i + 1 == args.size() || args[i + 1].empty()) {
                command.action = CommandLine::Action::kUsageError;
                command.badOption = std::string(arg);
                command.missingValue = true;
                command.files.clear();
                return command;
            }
            // The increment steps over the value, which would otherwise be read again as a file or
            // an option.
            command.output = std::string(args[++i]);
        } else if (options && arg.starts_with("--output=")) {
            // 9 is the length of "--output=".
            command.output = std::string(arg.substr(9));
            if (command.output.empty()) {
                command.action = CommandLine::Action::kUsageError;
                command.badOption = "--output";
                command.missingValue = true;
                command.files.clear();
                return command;
            }
        } else if (options && (arg == "--column" || arg.starts_with("--column="))) {
            // Only an absent argument counts as missing here; an empty one goes on to FromArgument
            // and is reported as a wrong value.
            if (arg == "--column" && i + 1 == args.size()) {
                command.action = CommandLine::Action::kUsageError;
                command.badOption = std::string(arg);
                command.missingValue = true;
                command.files.clear();
                command.fileArguments.clear();
                return command;
            }
            // "--column=" is 9 characters long too.
            const std::string_view value = arg == "--column" ? args[++i] : arg.substr(9);
            command.column = CsvColumn::FromArgument(value);
            if (!command.column) {
                command.action = CommandLine::Action::kUsageError;
                // RunBatch also tests for this exact name, because badValue may be empty and could
                // not by itself tell a wrong column from an unknown option.
                command.badOption = "--column";
                command.badValue = std::string(value);
                command.files.clear();
                command.fileArguments.clear();
                return command;
            }
        } else if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--quiet") {
            command.quiet = true;
        } else if (options && arg == "--bom") {
            command.byteOrderMark = true;
        } else if (options && ((arg.size() > 1 && arg.front() == '-') || arg == "/?")) {
            // A lone "-" fails the length test above and becomes a file. Values joined to a short
            // option are not split off, so "-oFILE" ends up here as an unknown option.
            if (arg == "--help" || arg == "/?") {
                command.action = CommandLine::Action::kHelp;
            } else if (arg == "--version") {
                command.action = CommandLine::Action::kVersion;
            } else {
                command.action = CommandLine::Action::kUsageError;
                command.badOption = std::string(arg);
            }
            command.files.clear();
            command.fileArguments.clear();
            return command;
        } else {
            command.files.emplace_back(arg);
            // Pushed together with the file, so that files[k] came from args[fileArguments[k]]:
            // for {"--quiet", "a.txt"} the entry is 1.
            command.fileArguments.push_back(i);
        }
    }
    if (command.files.empty()) command.files.emplace_back("-");
    // Done after the loop so that the last output option decides: {"-o", "a", "-o", "-"} writes to
    // standard output, which RunBatch recognizes by the empty name.
    if (command.output == "-") command.output.clear();
    return command;
}

std::string_view UsageText() {
    // Built on the first call and kept until the program ends, so the returned view stays valid.
    static const std::string usage = Usage();
    return usage;
}

}  // namespace eolica::batch
