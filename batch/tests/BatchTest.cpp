// SPDX-License-Identifier: MIT
// The batch command's parts: CSV fields and rows, line splitting, one row
// per speed, and the command line.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "BatchCommand.h"
#include "CodePage.h"
#include "Csv.h"
#include "Input.h"
#include "LineSplitter.h"
#include "NumberText.h"
#include "Output.h"
#include "Progress.h"
#include "SpeedRow.h"
#include "TempFiles.h"
#include "eolica/Version.h"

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

// A field too long to hold: quoted whatever its text, each quote doubled
// wherever the pieces cut it, the guard first when asked for.
TEST(CsvField, WrittenInPiecesIsAlwaysQuotedWithItsQuotesDoubled) {
    const struct {
        std::vector<std::string> pieces;
        bool guarded;
        std::string written;
    } cases[] = {
        {{"36"}, false, "\"36\""},
        {{}, false, "\"\""},
        {{"\"3\"\""}, false, "\"\"\"3\"\"\"\"\""},
        {{"\"", "\"", ""}, false, "\"\"\"\"\"\""},
        {{"=\"A", "1\""}, true, "\"'=\"\"A1\"\"\""},
        {{"a,b", "\n"}, false, "\"a,b\n\""},
        {{"-"}, true, "\"'-\""},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        OpenCsvField(out, c.guarded);
        for (const std::string& piece : c.pieces) AppendToCsvField(out, piece);
        CloseCsvField(out);
        EXPECT_EQ(out, "x" + c.written) << c.written;
    }
}

TEST(CsvField, GuardsTextsThatAreNoNumberAndStartLikeFormulas) {
    const struct {
        std::string text;
        bool number;
        bool guarded;
    } cases[] = {
        {"=1+1", false, true}, {"+x", false, true}, {"-", false, true},    {"@A", false, true},
        {"\t5", false, true},  {"\r5", false, true}, {"-1", true, false},  {"+5", true, false},
        {" =1", false, false}, {"x=", false, false}, {"", false, false},   {"'=", false, false},
        {"%1", false, false},  {"5=", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NeedsFormulaGuard(c.text, c.number), c.guarded) << c.text << " " << c.number;
    }
    EXPECT_EQ(kFormulaGuard, '\'');
}

TEST(CsvRow, JoinsFieldsWithCommasAndEndsWithLf) {
    std::string out;
    AppendCsvRow(out, {"36", "0.50", "12.00", "4380.00", ""});
    AppendCsvRow(out, {"", "", "", "", ""});
    AppendCsvRow(out, {"7,5", " x"});
    AppendCsvRow(out, {""});
    EXPECT_EQ(out, "36,0.50,12.00,4380.00,\n,,,,\n\"7,5\",\" x\"\n\n");
}

// Collects what the splitter hands on: each line, and each long line
// reassembled from its pieces and marked with a leading "L:".
struct Collector {
    std::vector<std::string> lines;
    void Line(std::string_view line) { lines.emplace_back(line); }
    void LongLineStart(std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        lines.push_back("L:" + std::string(piece));
    }
    void LongLinePart(std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        lines.back().append(piece);
    }
    void LongLineEnd() {}
};

// All the lines of an input, fed in chunks of the given size.
std::vector<std::string> Split(std::string_view input, std::size_t chunkSize,
                               std::size_t holdLimit = LineSplitter::kDefaultHoldLimit) {
    Collector collector;
    LineSplitter splitter(holdLimit);
    for (std::size_t at = 0; at < input.size(); at += chunkSize) {
        splitter.Feed(input.substr(at, chunkSize), collector);
    }
    splitter.Finish(collector);
    return collector.lines;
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

TEST(LineSplitter, HandsOnLinesLongerThanTheLimitInPieces) {
    using Lines = std::vector<std::string>;
    // Limit 4: lines of up to 4 bytes are held, longer ones stream. The
    // CR before the LF goes also when it ends a piece.
    const struct {
        std::string input;
        Lines lines;
    } cases[] = {
        {"1234\n12345\n", {"1234", "L:12345"}},
        {"123\r\n1234\r\n12345\r\n", {"123", "L:1234", "L:12345"}},  // the CR counts
        {"123456789\r\r\n", {"L:123456789\r"}},
        {"12345\r6\r", {"L:12345\r6\r"}},             // no LF: the CRs stay
        {"\r\r\r\r\r\n\r\r\r\r\r", {"L:\r\r\r\r", "L:\r\r\r\r\r"}},
        {"abcdefgh\n36\n\nabcdefgh", {"L:abcdefgh", "36", "", "L:abcdefgh"}},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk = 1; chunk <= c.input.size() + 1; ++chunk) {
            EXPECT_EQ(Split(c.input, chunk, 4), c.lines) << "chunks of " << chunk;
        }
    }
}

TEST(LineSplitter, HoldsNoMoreThanTheLimitAndOneChunk) {
    const std::string longLine(100000, '7');
    const std::string input = longLine + "\r\n" + longLine;
    const std::vector<std::string> held = Split(input, 4096);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0], longLine);
    EXPECT_EQ(held[1], longLine);
    const std::vector<std::string> streamed = Split(input, 4096, 50000);
    EXPECT_EQ(streamed, std::vector<std::string>(2, "L:" + longLine));
}

TEST(LineSplitter, AbandonForgetsAHeldLineAndEndsAStreamingOne) {
    Collector collector;
    LineSplitter splitter(4);
    splitter.Feed("36\n7", collector);
    splitter.Abandon(collector);
    splitter.Feed("2\n123456", collector);
    splitter.Abandon(collector);
    splitter.Feed("9\n", collector);
    splitter.Finish(collector);
    EXPECT_EQ(collector.lines, (std::vector<std::string>{"36", "2", "L:123456", "9"}));
}

TEST(Utf8Replacer, ReplacesEachBadByteAndNulWhateverThePieces) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const struct {
        std::string bytes;
        std::string echo;
    } cases[] = {
        {"", ""},
        {"36", "36"},
        {"a\0b"s, "a" + r + "b"},
        {"\0\0"s, r + r},
        {"velocit\xC3\xA0", "velocit\xC3\xA0"},
        {"\xE2\x82\xAC\xF0\x9F\x92\xA8", "\xE2\x82\xAC\xF0\x9F\x92\xA8"},  // 3 and 4 bytes
        {"3\xFF" "6", "3" + r + "6"},
        {"\xC3", r},                                   // cut short at the end
        {"\xF0\x9F\x92", r + r + r},                    // each byte of it
        {"\xE2\x82x", r + r + "x"},                     // broken by an ASCII byte
        {"\xE2\xE2\x82\xAC", r + "\xE2\x82\xAC"},       // a new start
        {"\xC0\xAF", r + r},                            // overlong
        {"\xED\xA0\x80", r + r + r},                    // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},            // above U+10FFFF
        {"\x80\xBF", r + r},                            // lone continuations
        {"\xEF\xBB\xBF", "\xEF\xBB\xBF"},               // a mark inside a line stays
        {"3\"6", "3\"6"},
    };
    for (const auto& c : cases) {
        for (std::size_t piece = 1; piece <= c.bytes.size() + 1; ++piece) {
            std::string out;
            Utf8Replacer echo(Utf8Replacer::kReplaceNul);
            for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
                echo.Append(out, std::string_view(c.bytes).substr(at, piece));
            }
            echo.Finish(out);
            EXPECT_EQ(out, c.echo) << c.bytes << " in pieces of " << piece;
        }
        // Without NULs, the same as the calculation's own UTF-8 check.
        if (c.bytes.find('\0') == std::string::npos) {
            EXPECT_EQ(SanitizeUtf8(c.bytes), c.echo);
        }
    }
}

TEST(SpeedRow, HoldsWhatThePressWrote) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string line;
        std::string row;
    } cases[] = {
        {"36", "36,0.50,12.00,4380.00,ok,\n"},
        {"-1", "-1,-0.00,-0.00,-0.09,ok,\n"},
        {"+5", "+5,0.00,0.03,11.73,ok,\n"},
        // Scientific results without the blank, so that readers take them
        // for numbers; negative ones as they were.
        {"7.5e13", "7.5e13,4.5E+0036,1.1E+0038,,overflow,Floating point overflow\n"},
        {"-7.5e13", "-7.5e13,-4.5E+0036,-1.1E+0038,,overflow,Floating point overflow\n"},
        {"4.5e13",
         "4.5e13,976562499999617872000000000000000000.00,2.3E+0037,,overflow,Floating point overflow\n"},
        {"1e20", "1e20,,,,overflow,Floating point overflow\n"},
        {"-1e20", "-1e20,,,,overflow,Floating point overflow\n"},  // a number: never changed
        {"", ",,,,empty," + kEmptyWarning + "\n"},
        {"7,5", "\"7,5\",,,,malformed," + kMalformedWarning + "\n"},
        {" 10", "\" 10\",0.01,0.26,93.88,ok,\n"},
        {"3\xFF" "6", "3" + r + "6,,,,malformed," + kMalformedWarning + "\n"},
        {"velocit\xC3\xA0", "velocit\xC3\xA0,,,,malformed," + kMalformedWarning + "\n"},
        {"3\"6", "\"3\"\"6\",,,,malformed," + kMalformedWarning + "\n"},
        // A NUL is a byte like any other for the calculation, U+FFFD in the echo.
        {"36\0"s, "36" + r + ",,,,malformed," + kMalformedWarning + "\n"},
        // Rows longer than any typical one, quoted or not.
        {std::string(300, '0') + "36", std::string(300, '0') + "36,0.50,12.00,4380.00,ok,\n"},
        {std::string(300, 'x'), std::string(300, 'x') + ",,,,malformed," + kMalformedWarning + "\n"},
        {std::string(300, ',') + "\"",
         std::string("\"").append(300, ',') + "\"\"\",,,,malformed," + kMalformedWarning + "\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendSpeedRow(out, CalculateSpeedRow(c.line));
        EXPECT_EQ(out, c.row) << c.line;
    }
}

TEST(SpeedRow, PutsAnApostropheBeforeRejectedTextsThatStartLikeFormulas) {
    const struct {
        std::string line;
        std::string speed;
        std::string_view status;
    } cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")", "malformed"},
        {"=1+1", "'=1+1", "malformed"},
        {"@SUM(A1)", "'@SUM(A1)", "malformed"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0", "malformed"},
        {"-2+3", "'-2+3", "malformed"},
        {"-", "'-", "malformed"},
        {"+", "'+", "malformed"},
        {"\t5", "'\t5", "malformed"},
        {"\r5", "'\r5", "malformed"},
        // Not a number, and its digits overflow as they are read: still text.
        {"-1" + std::string(40, '0') + "x", "'-1" + std::string(40, '0') + "x", "overflow"},
        // Numbers, whatever their outcome, and texts starting otherwise:
        // never changed.
        {"-1", "-1", "ok"},
        {"+5", "+5", "ok"},
        {"-.e1", "-.e1", "ok"},
        {"-1e20", "-1e20", "overflow"},
        {"+0e5120", "+0e5120", "overflow"},
        {" =1", " =1", "malformed"},
        {"x=1", "x=1", "malformed"},
        {"", "", "empty"},
    };
    for (const auto& c : cases) {
        const SpeedRow row = CalculateSpeedRow(c.line);
        EXPECT_EQ(row.speed, c.speed) << c.line;
        EXPECT_EQ(row.status, c.status) << c.line;
    }
}

TEST(SpeedRow, StatusNamesEachOutcome) {
    EXPECT_EQ(StatusText(Outcome::kComputed), "ok");
    EXPECT_EQ(StatusText(Outcome::kEmpty), "empty");
    EXPECT_EQ(StatusText(Outcome::kMalformed), "malformed");
    EXPECT_EQ(StatusText(Outcome::kOverflow), "overflow");
    EXPECT_EQ(std::string(kCsvHeader),
              "speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,status,message\n");
}

// Long lines of every kind the number syntax knows: valid and malformed at
// each place, leading blanks and zeros, long fractions, long exponents
// (saturating), mantissas that overflow as they fold and ones that stay
// just inside.
std::vector<std::string> LongLines() {
    std::mt19937_64 random(13);
    const auto digits = [&random](std::size_t n, char first) {
        std::string text(n, '0');
        for (char& c : text) c = static_cast<char>('0' + random() % 10);
        if (n > 0) text[0] = first;
        return text;
    };
    // Past the command's 1 MiB, and small enough for an emulator.
    const std::string zeros(1'200'000, '0');
    const std::string blanks(1'100'000, ' ');
    const std::string nines(1'100'000, '9');
    std::vector<std::string> lines = {
        blanks + "36",
        blanks + "-36",
        blanks + "+",
        blanks,
        zeros + "36",
        "-" + zeros + "72.5",
        "0." + zeros + "36e+1200004",
        "0." + zeros + "36e+1200002x",
        "." + zeros + "5e" + std::string(1'100'000, '0') + "1200001",
        "36e-" + zeros + "1",
        "1e" + nines,
        "1e-" + nines,
        "-1e" + nines,
        "0e" + nines,
        "-0e-" + nines,
        "1e" + nines + "x",
        "1e+",
        zeros + "e",
        zeros + "e-",
        zeros + "e-x",
        zeros + ".",
        zeros + ".e",
        zeros + "..",
        "7" + zeros,                          // folds beyond the range: overflow
        "7" + zeros + "x",                    // the same while malformed
        "7" + zeros + "e-1200000",
        "-7." + zeros,
        std::string(".").append(digits(4900, '9')) + "e4900",    // just inside, then scaled
        digits(4931, '1') + "e-4931",
        digits(4931, '1') + "x",              // malformed, partial value overflows the storage
        zeros + digits(38, '1') + "x",        // malformed, partial value fits
        zeros + digits(40, '1') + "x",
        digits(5000, '9'),
        digits(8191, '9'),
        digits(8192, '9'),
        digits(8193, '9') + "e-9000",
        digits(3'000'000, '7'),
        "=" + zeros,
        "-" + zeros + "=",
        zeros + "\0"s,
        "\0"s + zeros,
        zeros + "\xFF",
    };
    return lines;
}

TEST(NumberScanner, LongTextsCalculateExactlyAsTheirShortForm) {
    for (const std::string& line : LongLines()) {
        NumberScanner scanner;
        // In uneven pieces, as reads would give them.
        std::size_t at = 0;
        for (std::size_t piece = 1; at < line.size(); piece = piece * 7 % 100'003 + 1) {
            scanner.Feed(std::string_view(line).substr(at, piece));
            at += piece;
        }
        scanner.Finish();
        const std::string text = scanner.CalculationText();
        EXPECT_LT(text.size(), 20'000u);
        const Calculation whole = Calculate(line);
        const Calculation shortForm = Calculate(text);
        const std::string head = line.substr(0, 30) + "... (" + std::to_string(line.size()) + ")";
        EXPECT_EQ(shortForm.outcome, whole.outcome) << head << " as " << text.substr(0, 30);
        EXPECT_EQ(shortForm.power, whole.power) << head;
        EXPECT_EQ(shortForm.day, whole.day) << head;
        EXPECT_EQ(shortForm.year, whole.year) << head;
    }
}

TEST(NumberScanner, FollowsTheSyntaxOfShortTexts) {
    // Every text of up to four bytes from an alphabet of the syntax's
    // characters: a syntax error exactly when the calculation finds one.
    const std::string_view alphabet = "0 1.eE+-x";
    std::vector<std::string> texts = {""};
    for (std::size_t n = 0; n < 4; ++n) {
        const std::size_t count = texts.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (texts[i].size() != n) continue;
            for (const char c : alphabet) texts.push_back(texts[i] + c);
        }
    }
    for (const std::string& text : texts) {
        if (text.empty()) continue;
        NumberScanner scanner;
        scanner.Feed(text);
        scanner.Finish();
        const Calculation whole = Calculate(text);
        const Calculation shortForm = Calculate(scanner.CalculationText());
        EXPECT_EQ(scanner.Failed(), whole.outcome == Outcome::kMalformed) << text;
        EXPECT_EQ(shortForm.outcome, whole.outcome) << text;
        EXPECT_EQ(shortForm.year, whole.year) << text;
    }
}

// Splits one CSV row (RFC 4180) into its fields.
std::vector<std::string> CsvFields(std::string_view row) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            fields.emplace_back();
        } else if (!quoted && c == '\n') {
            break;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TEST(StreamedSpeedRow, GivesTheRowOfTheWholeLine) {
    for (const std::string& line : LongLines()) {
        std::string out;
        StreamedSpeedRow streamed;
        const std::size_t first = std::min<std::size_t>(line.size(), 1000);
        streamed.Start(out, std::string_view(line).substr(0, first));
        for (std::size_t at = first; at < line.size(); at += 65536) {
            streamed.Continue(out, std::string_view(line).substr(at, 65536));
        }
        streamed.End(out);
        ASSERT_EQ(out.front(), '"');  // too long to hold: always quoted
        ASSERT_EQ(out.back(), '\n');
        const SpeedRow row = CalculateSpeedRow(line);
        std::vector<std::string> expected = {row.speed, row.power, row.day, row.year,
                                             std::string(row.status), row.message};
        // The one difference a streamed row may have: a text with a sign
        // that is still a number after its first piece keeps no apostrophe.
        if (line.front() == '-' && line.back() == '=') expected[0].erase(0, 1);
        EXPECT_TRUE(CsvFields(out) == expected) << line.substr(0, 30);
    }
}

TEST(StreamedSpeedRow, DecidesTheApostropheOnItsFirstPiece) {
    const struct {
        std::string first;
        std::string rest;
        std::string speed;
    } cases[] = {
        {"=A", "1", "'=A1"},
        {"@", "x", "'@x"},
        {"\t", "5", "'\t5"},
        {"-1x", "0", "'-1x0"},      // not a number within the first piece
        {"-1", "0", "-10"},         // a number
        {"+1", "0", "+10"},
        {"12", "x", "12x"},
    };
    for (const auto& c : cases) {
        std::string out;
        StreamedSpeedRow streamed;
        streamed.Start(out, c.first);
        streamed.Continue(out, c.rest);
        streamed.End(out);
        EXPECT_EQ(CsvFields(out).front(), c.speed) << c.first << c.rest;
    }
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
        {{"--version"}, Action::kVersion, {}, ""},
        {{"a.txt", "--version", "--help"}, Action::kVersion, {}, ""},
        {{"--quiet"}, Action::kRun, {"-"}, ""},
        {{"--", "--quiet"}, Action::kRun, {"--quiet"}, ""},
        {{"-q"}, Action::kUsageError, {}, "-q"},
        {{"a.txt", "-x", "--help"}, Action::kUsageError, {}, "-x"},
        {{"--help=1"}, Action::kUsageError, {}, "--help=1"},
        {{"/?"}, Action::kHelp, {}, ""},
        {{"a.txt", "/?", "-x"}, Action::kHelp, {}, ""},
        {{"--", "/?"}, Action::kRun, {"/?"}, ""},
        {{"/x"}, Action::kRun, {"/x"}, ""},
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

TEST(CommandLine, QuietAndBomAreOptionsLikeTheOthers) {
    EXPECT_TRUE(ParseCommandLine({"a.txt", "--quiet"}).quiet);
    EXPECT_FALSE(ParseCommandLine({"a.txt"}).quiet);
    EXPECT_TRUE(ParseCommandLine({"--bom", "a.txt"}).byteOrderMark);
    EXPECT_FALSE(ParseCommandLine({"a.txt"}).byteOrderMark);
    EXPECT_EQ(ParseCommandLine({"--", "--bom"}).files, std::vector<std::string>{"--bom"});
}

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

using test_files::ReadAll;

// Runs the command with the input on standard input, its output and errors
// in temporary files (or out in the given file).
CommandResult RunCommand(const std::vector<std::string_view>& args, const std::string& input,
                         std::FILE* out = nullptr) {
    std::FILE* in = test_files::NewTempFile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::fflush(in);
    std::rewind(in);
    std::FILE* err = test_files::NewTempFile();
    CommandResult result;
    const bool ownOut = out == nullptr;
    if (ownOut) out = test_files::NewTempFile();
    result.status = RunBatch(args, fileno(in), out, err);
    std::fclose(in);
    if (ownOut) result.out = ReadAll(out);
    result.err = ReadAll(err);
    return result;
}

TEST(Command, SkipsAByteOrderMarkAtTheStartOfEachInput) {
    const std::string header(kCsvHeader);
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string input;
        std::string rows;
    } cases[] = {
        {"\xEF\xBB\xBF" "36\n", "36,0.50,12.00,4380.00,ok,\n"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF\n", ",,,,empty," + kEmptyWarning + "\n"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "36", "\xEF\xBB\xBF" "36,,,,malformed," + kMalformedWarning + "\n"},
        {"36\n\xEF\xBB\xBF" "36\n", "36,0.50,12.00,4380.00,ok,\n\xEF\xBB\xBF" "36,,,,malformed," +
                                        kMalformedWarning + "\n"},
        {"\xEF\xBB" "36", r + r + "36,,,,malformed," + kMalformedWarning + "\n"},  // half a mark
        {"\xEF", r + ",,,,malformed," + kMalformedWarning + "\n"},
    };
    for (const auto& c : cases) {
        const CommandResult result = RunCommand({}, c.input);
        EXPECT_EQ(result.status, kExitSuccess);
        EXPECT_EQ(result.out, header + c.rows) << c.input;
        EXPECT_EQ(result.err, "");
    }
    // Each input: a mark at the start of the second one goes as well.
    const CommandResult twice = RunCommand({"-", "-"}, "\xEF\xBB\xBF" "36\n");
    EXPECT_EQ(twice.out, header + "36,0.50,12.00,4380.00,ok,\n");
}

TEST(InputDecoder, GivesTheUtf8TextOfEachFormWhateverThePieces) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"36\n", "36\n"},
        {"\xEF\xBB\xBF" "36", "36"},                               // UTF-8 mark
        {"\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},              // only the first goes
        {"\xEF\xBB" "36", "\xEF\xBB" "36"},                        // half a mark is text
        {"\xEF", "\xEF"},
        {"\xFF", "\xFF"},
        {"\xFE" "36", "\xFE" "36"},
        {"\xFF\xFF", "\xFF\xFF"},
        {"\xFF\xFE", ""},                                          // UTF-16 LE, nothing more
        {"\xFF\xFE" "3\0" "6\0\r\0\n\0"s, "36\r\n"},
        {"\xFE\xFF\0" "3\0" "6\0\n"s, "36\n"},                     // UTF-16 BE
        {"\xFF\xFE\xE0\0\x93\x03\xAC\x20"s, "\xC3\xA0\xCE\x93\xE2\x82\xAC"},  // à Γ €
        {"\xFF\xFE\0\0"s, "\0"s},                                  // a NUL stays a NUL
        {"\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},         // a surrogate pair: U+1F600
        {"\xFE\xFF\xDB\xFF\xDF\xFF"s, "\xF4\x8F\xBF\xBF"},         // U+10FFFF
        {"\xFF\xFE\x00\xD8" "7\0"s, r + "7"},                      // a high surrogate alone
        {"\xFF\xFE\x00\xDC" "7\0"s, r + "7"},                      // a low one alone
        {"\xFF\xFE\x00\xD8\x00\xD8\x00\xDC"s, r + "\xF0\x90\x80\x80"},  // two highs, then a low
        {"\xFF\xFE" "7\0\x00\xD8"s, "7" + r},                      // a high one at the end
        {"\xFF\xFE" "7\0" "8"s, "7" + r},                          // an odd last byte
        {"\xFF\xFE" "7\0\x00\xD8" "8"s, "7" + r + r},              // both
        {"\xFF\xFE\xFF\xFE"s, "\xEF\xBB\xBF"},                     // a second mark is a character
    };
    for (const auto& c : cases) {
        for (std::size_t piece = 1; piece <= std::max<std::size_t>(c.bytes.size(), 1); ++piece) {
            InputDecoder decoder;
            std::string text;
            for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
                text.append(decoder.Decode(std::string_view(c.bytes).substr(at, piece)));
            }
            text.append(decoder.Finish());
            EXPECT_EQ(text, c.text) << "pieces of " << piece << ": " << c.bytes;
        }
    }
}

TEST(InputDecoder, ReadsAGivenFormFromTheFirstByte) {
    InputDecoder le(InputDecoder::Form::kUtf16Le);
    std::string text(le.Decode("\xFF\xFE" "3\0"s));
    text.append(le.Finish());
    EXPECT_EQ(text, "\xEF\xBB\xBF" "3");
    InputDecoder bytes(InputDecoder::Form::kBytes);
    EXPECT_EQ(bytes.Decode("\xFF\xFE"), "\xFF\xFE");
}

// The UTF-16 form, with its mark, of a text of characters.
std::string Utf16(std::u32string_view text, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    const auto unit = [&](std::uint32_t u) {
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        out += little ? std::string{low, high} : std::string{high, low};
    };
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

TEST(Command, ReadsUtf16InputsAsTheirUtf8Form) {
    const std::u32string texts[] = {
        U"36\n",
        U"36\r\n7,5\r\n\r\n=1+1\r\n-1\r\n1e9999\r\n7.5e13\r\n  12.\r\n\"q\"\r\n\t1",
        U"velocit\u00E0 36\n\u20AC\n\U0001F600\n\u4E2D\u6587\n\0 36\n",
        U"\uFEFF36\n",  // a mark after the mark is text
        U"",
    };
    for (const std::u32string& text : texts) {
        std::string utf8;
        for (const char32_t c : text) AppendUtf8(utf8, c);
        // The UTF-8 form with its mark, as a program that writes either form
        // writes it.
        const CommandResult expected = RunCommand({}, "\xEF\xBB\xBF" + utf8);
        for (const bool little : {true, false}) {
            const CommandResult result = RunCommand({}, Utf16(text, little));
            EXPECT_EQ(result.status, kExitSuccess);
            EXPECT_EQ(result.out, expected.out) << utf8 << (little ? " LE" : " BE");
            EXPECT_EQ(result.err, "");
        }
    }
}

TEST(Command, StartsWithAByteOrderMarkWhenAsked) {
    const CommandResult result = RunCommand({"--bom"}, "36\n");
    EXPECT_EQ(result.out, "\xEF\xBB\xBF" + std::string(kCsvHeader) + "36,0.50,12.00,4380.00,ok,\n");
    EXPECT_EQ(RunCommand({}, "36\n").out, std::string(kCsvHeader) + "36,0.50,12.00,4380.00,ok,\n");
    // Only the rows get it.
    EXPECT_EQ(RunCommand({"--bom", "--help"}, "").out, UsageText());
    EXPECT_EQ(RunCommand({"/?"}, "").out, UsageText());
}

// The system's own error texts and /dev/full: POSIX systems.
#ifndef _WIN32
TEST(Command, AnswersEachKindOfTroubleWithItsStatusAndOneMessage) {
    const struct {
        std::vector<std::string_view> args;
        int status;
        std::string err;
    } cases[] = {
        {{"-x"}, kExitUsage, "eolica-batch: unknown option '-x'\nTry 'eolica-batch --help'.\n"},
        {{"--verbose", "a.txt"}, kExitUsage,
         "eolica-batch: unknown option '--verbose'\nTry 'eolica-batch --help'.\n"},
        {{""}, kExitFailure, "eolica-batch: cannot read '': No such file or directory\n"},
        {{"/nonexistent/a b.txt"}, kExitFailure,
         "eolica-batch: cannot read '/nonexistent/a b.txt': No such file or directory\n"},
        {{"/"}, kExitFailure, "eolica-batch: cannot read '/': Is a directory\n"},
        {{"-", "/nonexistent"}, kExitFailure,
         "eolica-batch: cannot read '/nonexistent': No such file or directory\n"},
        {{"--quiet", "-"}, kExitSuccess, ""},
    };
    for (const auto& c : cases) {
        const CommandResult result = RunCommand(c.args, "36\n");
        EXPECT_EQ(result.status, c.status) << c.args.front();
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(Command, ShowsItsVersionAndReportsOutputThatCannotBeWritten) {
    const CommandResult version = RunCommand({"--version"}, "");
    EXPECT_EQ(version.status, kExitSuccess);
    EXPECT_EQ(version.out, std::string("eolica-batch ") + kVersion + "\n");
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"--help"}, {"--version"}, {}}) {
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        const CommandResult result = RunCommand(args, "36\n", full);
        std::fclose(full);
        EXPECT_EQ(result.status, kExitFailure);
        EXPECT_EQ(result.err, "eolica-batch: cannot write standard output: No space left on device\n");
    }
}

#endif

#ifdef __GLIBC__
// A stream whose writes all fail without saying why (errno untouched).
std::FILE* SilentlyFailingStream() {
    cookie_io_functions_t calls{};
    calls.write = [](void*, const char*, std::size_t) -> ssize_t { return -1; };
    return fopencookie(nullptr, "w", calls);
}

TEST(TextOutput, AFailureWithoutAReasonIsAnInputOutputError) {
    // Whatever error an earlier call left in errno, the failed flush of
    // what the stream held reports EIO.
    for (const int earlier : {0, ENOENT, EINTR, ENOSPC}) {
        std::FILE* stream = SilentlyFailingStream();
        ASSERT_NE(stream, nullptr);
        std::fputs("speed_kmh\n", stream);
        errno = earlier;
        {
            TextOutput output(stream);
            EXPECT_EQ(output.Error(), EIO) << "errno was " << earlier;
            EXPECT_FALSE(output.Flush());
        }
        std::fclose(stream);
    }
}
#endif

TEST(ConsoleInput, HandsOutNoMoreBytesThanTheBufferHolds) {
    // What a console read made ready (whole UTF-16 units, two bytes each)
    // handed to buffers of these sizes in turn: each call's bytes, and the
    // byte after the buffer left as it was.
    const struct {
        std::string ready;
        std::vector<std::size_t> sizes;
        std::vector<std::string> handed;
    } cases[] = {
        {"7\0"s, {1, 1, 1}, {"7", "\0"s, ""}},
        {"3\0006\0"s, {1, 2, 1, 4}, {"3", "\0006"s, "\0"s, ""}},
        {"3\0006\0"s, {4, 1}, {"3\0006\0"s, ""}},
        {"3\0006\0"s, {3, 3}, {"3\0006"s, "\0"s}},
        {"", {1}, {""}},
    };
    for (const auto& c : cases) {
        std::string pending = c.ready;
        std::string joined;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            std::vector<char> buffer(c.sizes[i] + 1, '#');
            const std::size_t got = HandOutBytes(pending, buffer.data(), c.sizes[i]);
            EXPECT_EQ(std::string(buffer.data(), got), c.handed[i]) << i;
            EXPECT_EQ(buffer[c.sizes[i]], '#') << "written past a buffer of " << c.sizes[i];
            joined.append(buffer.data(), got);
        }
        EXPECT_EQ(joined, c.ready);
        EXPECT_EQ(pending, "");
    }
}

TEST(Progress, ShowsRowsPercentAndRate) {
    EXPECT_EQ(Progress::Text(1200000, 45, 980000), "eolica-batch: 1200000 rows, 45%, 980000 rows/s");
    EXPECT_EQ(Progress::Text(7, -1, 0), "eolica-batch: 7 rows, 0 rows/s");
}

// A progress display on a temporary file, on a clock the test moves.
class ProgressOnAClock {
public:
    explicit ProgressOnAClock(bool enabled = true)
        : file_(test_files::NewTempFile()), progress_(file_, enabled, [this] { return now_; }) {}
    ~ProgressOnAClock() { std::fclose(file_); }
    ProgressOnAClock(const ProgressOnAClock&) = delete;
    ProgressOnAClock& operator=(const ProgressOnAClock&) = delete;

    Progress& Display() { return progress_; }
    // Milliseconds since the display was made.
    void At(int milliseconds) { now_ = Progress::Clock::time_point{} + std::chrono::milliseconds(milliseconds); }
    // What the display wrote since the last call.
    std::string Written() {
        std::fseek(file_, read_, SEEK_SET);
        std::string text;
        char buffer[256];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, got);
        read_ = std::ftell(file_);
        std::fseek(file_, 0, SEEK_END);
        return text;
    }

private:
    std::FILE* file_;
    Progress::Clock::time_point now_{};
    Progress progress_;
    long read_ = 0;
};

TEST(Progress, SilentForTheFirstSecondThenAtMostTenTimesASecond) {
    // Each step: the time, then an update with rows and bytes read of an
    // input of the given size, and what the terminal shows for it.
    const struct {
        int milliseconds;
        std::int64_t size;  // a new input of this size starts; 0: the same input
        std::uint64_t rows;
        std::int64_t bytesRead;
        std::string shown;
    } steps[] = {
        {0, -1, 10, 30, ""},
        {500, 0, 500, 1500, ""},
        {999, 0, 999, 2997, ""},
        {1000, 0, 1000, 3000, "\reolica-batch: 1000 rows, 1000 rows/s"},
        {1099, 0, 1500, 4500, ""},
        {1250, 0, 2500, 7500, "\reolica-batch: 2500 rows, 2000 rows/s"},
        // A regular file: its percentage; the line is redrawn only when due.
        {1300, 4000, 2600, 100, ""},
        {1500, 0, 3000, 1000, "\reolica-batch: 3000 rows, 25%, 2000 rows/s"},
        {1599, 0, 3198, 3999, ""},
        {2000, 0, 4000, 3999, "\reolica-batch: 4000 rows, 99%, 2000 rows/s"},
        {2500, 0, 5000, 4000, "\reolica-batch: 5000 rows, 100%, 2000 rows/s"},
        // A file that grew while it was read shows no more than 100%.
        {3125, 0, 6250, 9000, "\reolica-batch: 6250 rows, 100%, 2000 rows/s"},
        // A pipe after the file: no percentage, and blanks over what the
        // longer line left.
        {4000, -1, 6250, 10, "\reolica-batch: 6250 rows, 1562 rows/s      "},
    };
    ProgressOnAClock terminal;
    for (const auto& step : steps) {
        terminal.At(step.milliseconds);
        if (step.size != 0) terminal.Display().StartInput(step.size);
        terminal.Display().Update(step.rows, step.bytesRead);
        EXPECT_EQ(terminal.Written(), step.shown) << step.milliseconds << " ms";
    }
    // Erased: blanks over the line as long as it was shown, back to its start.
    terminal.Display().Erase();
    EXPECT_EQ(terminal.Written(), "\r" + std::string(std::string_view("eolica-batch: 6250 rows, 1562 rows/s").size(), ' ') + "\r");
    terminal.Display().Erase();
    EXPECT_EQ(terminal.Written(), "");
}

TEST(Progress, ShowsNothingWhenDisabledOrNeverDrawn) {
    ProgressOnAClock disabled(false);
    disabled.Display().StartInput(100);
    for (const int milliseconds : {0, 1000, 2000, 60000}) {
        disabled.At(milliseconds);
        disabled.Display().Update(static_cast<std::uint64_t>(milliseconds), 50);
    }
    disabled.Display().Erase();
    EXPECT_EQ(disabled.Written(), "");

    // A short run, over within its first second, leaves the terminal alone.
    ProgressOnAClock quick;
    quick.At(900);
    quick.Display().Update(1000000, 0);
    quick.Display().Erase();
    EXPECT_EQ(quick.Written(), "");
}

TEST(CommandLine, UsageNamesTheCommandAndItsOptions) {
    const std::string_view usage = UsageText();
    EXPECT_EQ(usage.substr(0, 40), "Usage: eolica-batch [OPTION]... [FILE]..");
    for (const std::string_view option :
         {"--help", "/?", "--version", "--quiet", "--bom", "-o, --output FILE", "PowerShell", "status"}) {
        EXPECT_NE(usage.find(option), std::string_view::npos) << option;
    }
    // The columns, the status words and the formula starters, each list
    // written out in words.
    for (const std::string_view line :
         {"\n  speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,status,message\n",
          "\nstatus is ok, empty, malformed or overflow. With no FILE",
          "\nwith =, +, -, @, a tab or a CR is written with a leading ' so that no\n"}) {
        EXPECT_NE(usage.find(line), std::string_view::npos) << line;
    }
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace eolica::batch
