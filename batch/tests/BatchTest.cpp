// The batch command's parts: CSV fields and rows, line splitting, one row
// per speed, and the command line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "BatchCommand.h"
#include "Csv.h"
#include "LineSplitter.h"
#include "SpeedRow.h"

namespace eolica::batch {
namespace {

using namespace std::string_literals;

const std::string kEmptyWarning = "Inserire la velocit\xC3\xA0 del vento in km/h";
const std::string kMalformedWarning = "Inserire in modo corretto la velocit\xC3\xA0 del vento in km/h";

TEST(CsvField, IsQuotedOnlyWhenItMustBe) {
    const struct {
        std::string field;
        std::string written;
    } cases[] = {
        {"", ""},
        {"0.50", "0.50"},
        {"-0.00", "-0.00"},
        {"velocit\xC3\xA0", "velocit\xC3\xA0"},
        {"a b", "a b"},                          // a blank inside is fine
        {"7,5", "\"7,5\""},                      // comma
        {"3\"6", "\"3\"\"6\""},                  // quote, doubled
        {"\"", "\"\"\"\""},
        {"\"\"", "\"\"\"\"\"\""},
        {"36\r", "\"36\r\""},                    // CR
        {"3\n6", "\"3\n6\""},                    // LF
        {" 4.5E+0036", "\" 4.5E+0036\""},        // leading blank
        {"10 ", "\"10 \""},                      // trailing blank
        {" ", "\" \""},
        {"\t10", "\"\t10\""},                    // tab counts as a blank
        {"a\0b"s, "a\0b"s},                      // other bytes pass as they are
    };
    for (const auto& c : cases) {
        std::string out = "x";
        AppendCsvField(out, c.field);
        EXPECT_EQ(out, "x" + c.written) << c.field;
    }
}

TEST(CsvRow, JoinsFieldsWithCommasAndEndsWithLf) {
    std::string out;
    AppendCsvRow(out, {"36", "0.50", "12.00", "4380.00", ""});
    AppendCsvRow(out, {"", "", "", "", ""});
    AppendCsvRow(out, {"7,5", " x"});
    AppendCsvRow(out, {""});
    EXPECT_EQ(out, "36,0.50,12.00,4380.00,\n,,,,\n\"7,5\",\" x\"\n\n");
}

// All the lines of an input, fed in chunks of the given size.
std::vector<std::string> Split(std::string_view input, std::size_t chunkSize) {
    std::vector<std::string> lines;
    const auto onLine = [&lines](std::string_view line) { lines.emplace_back(line); };
    LineSplitter splitter;
    for (std::size_t at = 0; at < input.size(); at += chunkSize) {
        splitter.Feed(input.substr(at, chunkSize), onLine);
    }
    splitter.Finish(onLine);
    return lines;
}

TEST(LineSplitter, DropsLfAndOneCrBeforeItWhateverTheChunks) {
    using Lines = std::vector<std::string>;
    const struct {
        std::string input;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"36", {"36"}},                                  // last line without LF
        {"36\n", {"36"}},
        {"36\n72", {"36", "72"}},
        {"36\r\n72\r\n", {"36", "72"}},                  // CRLF
        {"\r\n", {""}},
        {"36\r\r\n", {"36\r"}},                          // only one CR goes
        {"3\r6\n", {"3\r6"}},                            // a CR inside stays
        {"36\r", {"36\r"}},                              // no LF: the CR stays
        {"\r", {"\r"}},
        {" 36 \n\t\n", {" 36 ", "\t"}},                  // blanks stay
        {"a\0b\n\xFF\xE0\n"s, {"a\0b"s, "\xFF\xE0"}},    // any byte stays
        {"1\n\n2\n", {"1", "", "2"}},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk = 1; chunk <= c.input.size() + 1; ++chunk) {
            EXPECT_EQ(Split(c.input, chunk), c.lines) << "chunks of " << chunk;
        }
    }
}

TEST(LineSplitter, KeepsOnlyTheUnfinishedLine) {
    const std::string longLine(100000, '7');
    const std::string input = longLine + "\r\n" + longLine;
    const std::vector<std::string> lines = Split(input, 4096);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], longLine);
}

TEST(LineSplitter, ResetForgetsTheUnfinishedLine) {
    std::vector<std::string> lines;
    const auto onLine = [&lines](std::string_view line) { lines.emplace_back(line); };
    LineSplitter splitter;
    splitter.Feed("36\n7", onLine);
    splitter.Reset();
    splitter.Feed("2\n", onLine);
    splitter.Finish(onLine);
    EXPECT_EQ(lines, (std::vector<std::string>{"36", "2"}));
}

TEST(SpeedRow, HoldsWhatThePressWrote) {
    const struct {
        std::string line;
        std::string row;
    } cases[] = {
        {"36", "36,0.50,12.00,4380.00,\n"},
        {"-1", "-1,-0.00,-0.00,-0.09,\n"},
        {"7.5e13", "7.5e13,\" 4.5E+0036\",\" 1.1E+0038\",,Floating point overflow\n"},
        {"4.5e13",
         "4.5e13,976562499999617872000000000000000000.00,\" 2.3E+0037\",,Floating point overflow\n"},
        {"1e20", "1e20,,,,Floating point overflow\n"},
        {"", ",,,," + kEmptyWarning + "\n"},
        {"7,5", "\"7,5\",,,," + kMalformedWarning + "\n"},
        {" 10", "\" 10\",0.01,0.26,93.88,\n"},
        {"3\xFF" "6", "3\xEF\xBF\xBD" "6,,,," + kMalformedWarning + "\n"},
        {"velocit\xC3\xA0", "velocit\xC3\xA0,,,," + kMalformedWarning + "\n"},
        {"3\"6", "\"3\"\"6\",,,," + kMalformedWarning + "\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendSpeedRow(out, CalculateSpeedRow(c.line));
        EXPECT_EQ(out, c.row) << c.line;
    }
}

TEST(SpeedRow, GivesTheTextsInUtf8) {
    const SpeedRow row = CalculateSpeedRow("");
    EXPECT_EQ(row.speed, "");
    EXPECT_EQ(row.power, "");
    EXPECT_EQ(row.message, kEmptyWarning);
    EXPECT_EQ(std::string(kCsvHeader), "speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,message\n");
}

TEST(CommandLine, ReadsFilesOptionsAndTheEndOfOptions) {
    using Action = CommandLine::Action;
    using Files = std::vector<std::string>;
    const struct {
        std::vector<std::string_view> args;
        Action action;
        Files files;
        std::string badOption;
    } cases[] = {
        {{}, Action::kRun, {"-"}, ""},
        {{"-"}, Action::kRun, {"-"}, ""},
        {{"a.txt", "b.txt"}, Action::kRun, {"a.txt", "b.txt"}, ""},
        {{"a.txt", "-", "b.txt"}, Action::kRun, {"a.txt", "-", "b.txt"}, ""},
        {{"--"}, Action::kRun, {"-"}, ""},
        {{"--", "-x", "--help", "--"}, Action::kRun, {"-x", "--help", "--"}, ""},
        {{"a.txt", "--", "-"}, Action::kRun, {"a.txt", "-"}, ""},
        {{""}, Action::kRun, {""}, ""},
        {{"--help"}, Action::kHelp, {}, ""},
        {{"a.txt", "--help", "-x"}, Action::kHelp, {}, ""},
        {{"-x"}, Action::kUsageError, {}, "-x"},
        {{"-h"}, Action::kUsageError, {}, "-h"},
        {{"--version"}, Action::kUsageError, {}, "--version"},
        {{"a.txt", "-x", "--help"}, Action::kUsageError, {}, "-x"},
        {{"--help=1"}, Action::kUsageError, {}, "--help=1"},
    };
    for (const auto& c : cases) {
        const CommandLine command = ParseCommandLine(c.args);
        std::string args;
        for (const auto arg : c.args) args += std::string(arg) + " ";
        EXPECT_EQ(command.action, c.action) << args;
        EXPECT_EQ(command.files, c.files) << args;
        EXPECT_EQ(command.badOption, c.badOption) << args;
    }
}

TEST(CommandLine, UsageNamesTheCommandAndItsOptions) {
    const std::string_view usage = UsageText();
    EXPECT_EQ(usage.substr(0, 29), "Usage: eolica-batch [FILE]...");
    EXPECT_NE(usage.find("--help"), std::string_view::npos);
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace eolica::batch
