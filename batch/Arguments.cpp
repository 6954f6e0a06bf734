// SPDX-License-Identifier: MIT
#include "Arguments.h"

namespace eolica::batch {
namespace {

constexpr std::string_view kUsage =
    "Usage: eolica-batch [OPTION]... [FILE]...\n"
    "Computes, for each line of each FILE, what the calculator's \"calcola\" button\n"
    "gives for that wind speed in km/h, and writes one CSV row per line:\n"
    "  speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,status,message\n"
    "status is ok, empty, malformed or overflow. With no FILE, or when FILE is -,\n"
    "reads standard input. A FILE may be UTF-8 or, starting with its byte-order\n"
    "mark, UTF-16; the rows are UTF-8. A speed that is not a number and starts\n"
    "with =, +, -, @, a tab or a CR is written with a leading ' so that no\n"
    "spreadsheet runs it.\n"
    "\n"
    "  --bom      start the output with a UTF-8 byte-order mark, so that a\n"
    "             spreadsheet opening the file reads its accented letters\n"
    "  --quiet    no progress line on a terminal\n"
    "  --help, /? show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options: every later argument is a FILE\n"
    "\n"
    "Exit status: 0 when every line was processed, whatever its outcome;\n"
    "1 when a FILE could not be read (the others are still processed), the\n"
    "output could not be written, or memory ran out; 2 for wrong arguments.\n";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine command;
    bool options = true;
    for (const std::string_view arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--quiet") {
            command.quiet = true;
        } else if (options && arg == "--bom") {
            command.byteOrderMark = true;
        } else if (options && ((arg.size() > 1 && arg.front() == '-') || arg == "/?")) {
            if (arg == "--help" || arg == "/?") {
                command.action = CommandLine::Action::kHelp;
            } else if (arg == "--version") {
                command.action = CommandLine::Action::kVersion;
            } else {
                command.action = CommandLine::Action::kUsageError;
                command.badOption = std::string(arg);
            }
            command.files.clear();
            return command;
        } else {
            command.files.emplace_back(arg);
        }
    }
    if (command.files.empty()) command.files.emplace_back("-");
    return command;
}

std::string_view UsageText() { return kUsage; }

}  // namespace eolica::batch
