// SPDX-License-Identifier: MIT
// The Windows command line split into arguments, with their quoting, and
// the wildcards of unquoted file arguments expanded.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WindowsArguments.h"

namespace eolica::batch {
namespace {

// Each command line goes through SplitWindowsCommandLine, and the result must equal the expected
// list in text, order and quoted flag. The program name is dropped even when it is quoted and
// holds a space, so a line with nothing after it gives an empty list.
TEST(WindowsCommandLine, SplitsAsWindowsProgramsDoAndTellsWhatWasQuoted) {
    const struct {
        std::string line;
        std::vector<CommandArgument> arguments;
    } cases[] = {
        {"eolica-batch.exe", {}},
        {"eolica-batch.exe   ", {}},
        {"eolica-batch.exe a*.txt b.txt", {{"a*.txt", false}, {"b.txt", false}}},
        {"eolica-batch.exe \t a.txt\t\tb.txt ", {{"a.txt", false}, {"b.txt", false}}},
        {"\"C:\\Program Files\\eolica\\eolica-batch.exe\" a*.txt", {{"a*.txt", false}}},
        {"C:\\eolica\\eolica-batch.exe \"a*.txt\"", {{"a*.txt", true}}},
        {"e.exe \"b c.txt\" a\"*\".txt", {{"b c.txt", true}, {"a*.txt", true}}},
        {"e.exe \"\"", {{"", true}}},
        {"e.exe \"say \"\"hi\"\"\"", {{"say \"hi\"", true}}},
        {"e.exe x\\\"y", {{"x\"y", false}}},
        {"e.exe a\\\\\"b c\"", {{"a\\b c", true}}},
        {"e.exe a\\\\\\\"b", {{"a\\\"b", false}}},
        {"e.exe C:\\data\\ \"C:\\data dir\\\\\"", {{"C:\\data\\", false}, {"C:\\data dir\\", true}}},
        {"e.exe \"open", {{"open", true}}},
        {"e.exe velocità.txt ветер*.txt", {{"velocità.txt", false}, {"ветер*.txt", false}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitWindowsCommandLine(c.line), c.arguments) << c.line;
    }
}

// A later argument can decide an earlier one: --help or -x after a*.txt leaves the pattern
// unexpanded.
TEST(WindowsCommandLine, ExpandsTheWildcardsOfUnquotedFileArgumentsOnly) {
    // The files a pattern matches, as the system would find them.
    const std::map<std::string, std::vector<std::string>> files = {
        {"a*.txt", {"a1.txt", "a10.txt", "A2.txt"}},
        {"data\\?.csv", {"data\\x.csv"}},
        {"*.txt", {"-dash.txt", "b.txt"}},
        {"sp*", {"speed.txt"}},
    };
    // Looks the pattern up as a plain key, so the matches come back in the order listed above and
    // an unlisted pattern such as none*.txt gives an empty list.
    const auto matches = [&files](const std::string& pattern) {
        const auto found = files.find(pattern);
        return found == files.end() ? std::vector<std::string>{} : found->second;
    };
    const struct {
        const char* name;
        std::vector<CommandArgument> arguments;
        // The sp* row can fail only because the table has a match for it: expanding the value of
        // --column would put speed.txt here.
        std::vector<std::string> expanded;
    } cases[] = {
        {"each pattern in its place", {{"a*.txt", false}, {"b.txt", false}, {"data\\?.csv", false}},
         {"a1.txt", "a10.txt", "A2.txt", "b.txt", "data\\x.csv"}},
        {"a quoted pattern is a name", {{"a*.txt", true}}, {"a*.txt"}},
        {"no match: kept, to be reported missing", {{"none*.txt", false}}, {"none*.txt"}},
        {"a match starting with a dash is not an option", {{"*.txt", false}}, {".\\-dash.txt", "b.txt"}},
        {"after --, still a file", {{"--", false}, {"*.txt", false}}, {"--", ".\\-dash.txt", "b.txt"}},
        {"an option's value is not a file", {{"--column", false}, {"sp*", false}, {"a*.txt", false}},
         {"--column", "sp*", "a1.txt", "a10.txt", "A2.txt"}},
        {"nothing expanded for --help", {{"a*.txt", false}, {"--help", false}}, {"a*.txt", "--help"}},
        {"nothing expanded for a wrong option", {{"a*.txt", false}, {"-x", false}}, {"a*.txt", "-x"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandFileArguments(c.arguments, matches), c.expanded) << c.name;
    }
}

}  // namespace
}  // namespace eolica::batch
