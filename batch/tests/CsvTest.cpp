// SPDX-License-Identifier: MIT
// CSV input (--column): the reader's fields and records whatever the pieces,
// the record ends found by the quote state, and the command's rows, header
// checks and messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BatchCommand.h"
#include "CsvReader.h"
#include "CsvRows.h"
#include "TempFiles.h"

namespace eolica::batch {
namespace {

using namespace std::string_literals;

// Writes what a CsvReader hands on as text: a held field as [text], a long
// one as <its pieces joined>, a record end as /line (with ! when its quote
// was never closed) and an LF.
struct Recorder {
    // One string holds both the contents and the order of the calls, so a single comparison checks
    // the whole sequence that the reader makes.
    std::string text;
    void Field(std::string_view field) { text += "[" + std::string(field) + "]"; }
    void LongFieldStart(std::string_view piece) {
        // Pieces are joined without a mark between them, so an empty piece would not show in the
        // text; it has to be refused here.
        EXPECT_FALSE(piece.empty());
        text += "<" + std::string(piece);
    }
    void LongFieldPart(std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        text += piece;
    }
    void LongFieldEnd() { text += ">"; }
    void RecordEnd(std::uint64_t line, bool unclosed) {
        text += "/" + std::to_string(line) + (unclosed ? "!" : "") + "\n";
    }
    // No expected text holds this mark, so a record given up by the reader fails the comparison.
    void RecordAbandoned() { text += "/abandoned\n"; }
};

// Feeds the input as one piece. Finish must follow: it is what hands on a last record without LF,
// such as the 1,2 of "a,b\n1,2", and what settles whether a last CR is text.
std::string ReadWhole(std::string_view input, std::size_t holdLimit) {
    Recorder recorder;
    CsvReader reader(holdLimit);
    reader.Feed(input, recorder);
    reader.Finish(recorder);
    return recorder.text;
}

// Both the piece test and the chunk test below run through this table, so a new case is tried at
// every cut. An input or result with a NUL in it needs the s suffix on its literal: a std::string
// made from a plain literal would stop at the first NUL.
const struct {
    const char* name;
    std::string input;
    std::string fields;
} kReaderCases[] = {
    {"plain fields", "a,b\n1,2\n", "[a][b]/1\n[1][2]/2\n"},
    {"a last record without LF", "a,b\n1,2", "[a][b]/1\n[1][2]/2\n"},
    {"CR LF ends a record", "a,b\r\n1,2\r\n", "[a][b]/1\n[1][2]/2\n"},
    {"a quoted comma", "\"a,b\",c\n", "[a,b][c]/1\n"},
    {"doubled quotes", "\"say \"\"hi\"\"\",x\n", "[say \"hi\"][x]/1\n"},
    {"an empty quoted field", "\"\",\"\"\n", "[][]/1\n"},
    {"a field of one quote", "\"\"\"\"\n", "[\"]/1\n"},
    {"a quoted LF, the next record on line 3", "\"x\ny\",z\n1\n", "[x\ny][z]/1\n[1]/3\n"},
    {"a quoted CR LF is kept", "\"x\r\ny\"\r\n", "[x\r\ny]/1\n"},
    {"blanks are not trimmed", " a , b \n", "[ a ][ b ]/1\n"},
    {"an empty line is one empty field", "a\n\nb\n", "[a]/1\n[]/2\n[b]/3\n"},
    {"empty fields", ",\na,\r\n", "[][]/1\n[a][]/2\n"},
    {"a lone CR is text", "a\rb\n\r\n", "[a\rb]/1\n[]/2\n"},
    {"a CR at the very end is text", "a\r", "[a\r]/1\n"},
    {"a quote inside an unquoted field is text", "5\"x,y\n", "[5\"x][y]/1\n"},
    {"text after a closing quote is added", "\"ab\"cd,e\n", "[abcd][e]/1\n"},
    {"a quote never closed runs to the end", "\"open\nx,y\n", "[open\nx,y\n]/1!\n"},
    {"a quoted field then CR LF", "\"a\"\r\n\"b\"", "[a]/1\n[b]/2\n"},
    {"NULs and other bytes pass", "\0\xFF,\x80\n"s, "[\0\xFF][\x80]/1\n"s},
    {"nothing", "", ""},
};

TEST(CsvReader, ReadsRfc4180FieldsWhateverThePieces) {
    for (const auto& c : kReaderCases) {
        // The limit of 1 MiB is far above the length of these fields, so each must come through
        // Field, as [text], and none as a long one.
        EXPECT_EQ(ReadWhole(c.input, 1 << 20), c.fields) << c.name;
        // Cut in two at every place, and fed byte by byte.
        for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
            Recorder recorder;
            CsvReader reader;
            // The cuts include 0 and the full size, where one of the two pieces is empty, and fall
            // between CR and LF and between the two quotes of a doubled one. The reader must carry
            // its state from one Feed to the next to give the same text.
            reader.Feed(std::string_view(c.input).substr(0, cut), recorder);
            reader.Feed(std::string_view(c.input).substr(cut), recorder);
            reader.Finish(recorder);
            EXPECT_EQ(recorder.text, c.fields) << c.name << ", cut at " << cut;
        }
        Recorder recorder;
        CsvReader reader;
        // The view points at the loop's own copy of the byte, which is gone after the call. A
        // reader that kept the view instead of the byte would fail here.
        for (const char byte : c.input) reader.Feed(std::string_view(&byte, 1), recorder);
        reader.Finish(recorder);
        EXPECT_EQ(recorder.text, c.fields) << c.name << ", byte by byte";
    }
}

// The workers read a chunk of records each, cut where FindCsvRecordEnd
// says, with a reader of their own: the chunks must give the records of the
// whole input read at once, wherever the cuts may start.
TEST(CsvReader, RecordEndsFoundByTheQuoteStateCutTheInputIntoItsRecords) {
    for (const auto& c : kReaderCases) {
        // With a start above 0 a chunk may take in several records, and the start may lie past the
        // end of what is left, as 4 does for the two bytes of "a\r".
        for (std::size_t from = 0; from <= 4; ++from) {
            std::string joined;
            std::string_view rest = c.input;
            std::uint64_t line = 1;
            while (!rest.empty()) {
                // A new scan for each chunk: a chunk starts where a record starts, so outside
                // quotes, and the line count must cover this chunk alone.
                CsvScan scan;
                std::size_t end = FindCsvRecordEnd(rest, from, scan);
                // The place found is that of the LF, which belongs to the chunk, hence the 1
                // added. Without a record end the rest is the last chunk. Either way at least one
                // byte is taken, so the loop ends.
                end = end == std::string_view::npos ? rest.size() : end + 1;
                Recorder recorder;
                // The reader is told the line its chunk starts on, so its record numbers continue
                // those of the chunk before. For "\"x\ny\",z\n1\n" cut from 0, the first chunk has
                // two line breaks, the line goes from 1 to 3, and the second record ends with /3.
                CsvReader reader(1 << 20, line);
                reader.Feed(rest.substr(0, end), recorder);
                // Finish after a chunk that ended in LF must add nothing: an extra empty record
                // would show as []/ in the joined text.
                reader.Finish(recorder);
                joined += recorder.text;
                line += scan.lines;
                rest.remove_prefix(end);
            }
            EXPECT_EQ(joined, c.fields) << c.name << ", chunks from " << from;
        }
    }
}

TEST(CsvReader, FieldsLongerThanTheHoldLimitGoInPiecesByLengthOnly) {
    // With a limit of 3, "abc" is held and "abcd" is long. The length is that of the text handed
    // on: the outer quotes, the second quote of a pair and the CR of a CR LF do not count, while a
    // CR that turns out to be text does, so "ab\r" has 3 bytes and is still held.
    const struct {
        std::string input;
        std::string fields;
    } cases[] = {
        {"abc,x\n", "[abc][x]/1\n"},
        {"abcd,x\n", "<abcd>[x]/1\n"},
        {"\"a\"\"b,\r\nc\",x", "<a\"b,\r\nc>[x]/1\n"},
        {"x,abcdef\r\n", "[x]<abcdef>/1\n"},
        {"\"abc\r\"", "<abc\r>/1\n"}, {"ab\r", "[ab\r]/1\n"},
    };
    for (const auto& c : cases) {
        // Pieces run from one byte to the whole input, the last one cut short by substr. Whether a
        // field is long may not depend on where the pieces end.
        for (std::size_t piece = 1; piece <= c.input.size(); ++piece) {
            Recorder recorder;
            CsvReader reader(3);
            for (std::size_t at = 0; at < c.input.size(); at += piece) {
                reader.Feed(std::string_view(c.input).substr(at, piece), recorder);
            }
            reader.Finish(recorder);
            EXPECT_EQ(recorder.text, c.fields) << c.input << ", pieces of " << piece;
        }
    }
}

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command on the files named in args, each given with its text,
// and on input as standard input.
Result RunCommand(std::vector<std::string> args, const std::vector<std::pair<std::string, std::string>>& files,
           const std::string& input = {}) {
    // The paths stay in the order of files, so that the same index gives a path and its short name
    // when the messages are rewritten at the end.
    std::vector<std::string> paths;
    for (const auto& [name, text] : files) {
        const std::string path = testing::TempDir() + "csv-test-" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        paths.push_back(path);
        // Only an argument equal to the whole name is replaced. A name inside a longer argument
        // stays as it is.
        for (std::string& arg : args) {
            if (arg == name) arg = path;
        }
    }
    std::FILE* in = test_files::NewTempFile();
    std::fwrite(input.data(), 1, input.size(), in);
    // RunBatch gets the descriptor and not the FILE, so the bytes must have left the stdio buffer
    // and the file offset must be back at the start; otherwise the command would see too little
    // input or none.
    std::fflush(in);
    std::rewind(in);
    std::FILE* out = test_files::NewTempFile();
    std::FILE* err = test_files::NewTempFile();
    // The views point into args, so they are made after the names have been replaced by paths, and
    // args must not change until RunBatch returns.
    const std::vector<std::string_view> views(args.begin(), args.end());
    Result result;
    result.status = RunBatch(views, fileno(in), out, err);
    std::fclose(in);
    result.out = test_files::ReadAll(out);
    result.err = test_files::ReadAll(err);
    for (const std::string& path : paths) std::remove(path.c_str());
    // Messages name the file as given: tell them by the test's name.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The search starts again from the beginning after each replacement. It ends because the
        // path is longer than the name put in its place, so the new text cannot contain the path
        // again.
        for (std::size_t at; (at = result.err.find(paths[i])) != std::string::npos;) {
            result.err.replace(at, paths[i].size(), files[i].first);
        }
    }
    return result;
}

// These endings start with a comma because they are added straight after a row's own fields. There
// are five result columns; without a speed to calculate, the three numbers are empty and only
// status and message are filled.
const std::string kResults = ",power_kw,energy_day_kwh,energy_year_kwh,status,message";
const std::string kEmpty = ",,,,empty,Inserire la velocità del vento in km/h";
const std::string kMalformed = ",,,,malformed,Inserire in modo corretto la velocità del vento in km/h";
// 0.50 kW over 24 hours is 12.00 kWh, and over 365 days 4380.00. Power goes with the cube of the
// speed, so 72 km/h gives 8 times as much: 4.00, 96.00 and 35040.00.
const std::string k36 = ",0.50,12.00,4380.00,ok,";
const std::string k72 = ",4.00,96.00,35040.00,ok,";

TEST(CsvInput, RowsAreTheInputsOwnFieldsThenTheResults) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string out;
        std::string err;
    } cases[] = {
        {"a mast logger's export, CR LF",
         {"--column", "speed_kmh"},
         "timestamp,speed_kmh,direction\r\n2024-01-01 00:00,36,N\r\n2024-01-01 00:10,72,NE\r\n",
         "timestamp,speed_kmh,direction" + kResults + "\n2024-01-01 00:00,36,N" + k36 +
             "\n2024-01-01 00:10,72,NE" + k72 + "\n",
         ""},
        {"the column by its number", {"--column=2"}, "t,v\nx,36\n", "t,v" + kResults + "\nx,36" + k36 + "\n", ""},
        {"the speed is the field's text, quotes removed, nothing trimmed",
         {"--column", "v"},
         "v\n\"36\"\n\" 36\"\n\"7,5\"\n\"\"\n",
         "v" + kResults + "\n36" + k36 + "\n\" 36\"" + k36 + "\n\"7,5\"" + kMalformed + "\n" + kEmpty + "\n",
         ""},
        {"fields re-quoted only where a reader needs it",
         {"--column", "2"},
         "\"name\",v\n\"plain\",36\n\"a \"\"b\"\"\",36\n\"two\r\nlines\",36\n",
         "name,v" + kResults + "\nplain,36" + k36 + "\n\"a \"\"b\"\"\",36" + k36 + "\n\"two\r\nlines\",36" + k36 +
             "\n",
         ""},
        {"formula starters in any field get the apostrophe, numbers do not",
         {"--column", "v"},
         "=h,v,c\n=cmd|' /C calc'!A0,-1,+5\n@x,+x,\tt\n-2e3,=1+1,\rr\n",
         "'=h,v,c" + kResults + "\n'=cmd|' /C calc'!A0,-1,+5,-0.00,-0.00,-0.09,ok,\n'@x,'+x,'\tt" + kMalformed +
             "\n-2e3,'=1+1,\"'\rr\"" + kMalformed + "\n",
         ""},
        {"bytes that are not UTF-8 show as U+FFFD",
         {"--column", "v"},
         "v,n\n36,\xFF\x61\n"s,
         "v,n" + kResults + "\n36,\xEF\xBF\xBD" "a" + k36 + "\n",
         ""},
        {"a short row keeps its place and is named by its line",
         {"--column", "v"},
         "t,v,d\n1,36,N\n2\n\n\"3\nx\",72,S\nshort,36\n",
         "t,v,d" + kResults + "\n1,36,N" + k36 + "\n2,," + kEmpty + "\n,," + kEmpty + "\n\"3\nx\",72,S" + k72 +
             "\nshort,36," + k36 + "\n",
         "eolica-batch: standard input line 3: 1 field, the header has 3\n"
         "eolica-batch: standard input line 4: 1 field, the header has 3\n"
         "eolica-batch: standard input line 7: 2 fields, the header has 3\n"},
        {"fields beyond the header's come after the results",
         {"--column", "v"},
         "v,d\n36,N,extra,more\n",
         "v,d" + kResults + "\n36,N" + k36 + ",extra,more\n",
         "eolica-batch: standard input line 2: 4 fields, the header has 2\n"},
        {"a quote never closed",
         {"--column", "v"},
         "v,d\n36,\"open\n",
         "v,d" + kResults + "\n36,\"open\n\"" + k36 + "\n",
         "eolica-batch: standard input line 2: a quoted field is not closed\n"},
        {"a UTF-8 mark before the header is not part of its first name",
         {"--column", "v"},
         "\xEF\xBB\xBFv,d\n36,N\n",
         "v,d" + kResults + "\n36,N" + k36 + "\n",
         ""},
        {"UTF-16 with its mark gives the rows of its UTF-8 form",
         {"--column", "v"},
         "\xFF\xFEv\0,\0d\0\r\0\n\0\x33\0\x36\0,\0\"\0\xE0\0\"\0\r\0\n\0"s,
         "v,d" + kResults + "\n36,\xC3\xA0" + k36 + "\n",
         ""},
        {"only a header", {"--column", "v"}, "v\r\n", "v" + kResults + "\n", ""},
        {"an empty input has no header and gives no rows", {"--column", "v"}, "", "", ""},
    };
    for (const auto& c : cases) {
        // No files are named, so the text goes in as standard input, and that is what the messages
        // call it.
        const Result result = RunCommand(c.args, {}, c.input);
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_EQ(result.err, c.err) << c.name;
        // A row with too few or too many fields, or an unclosed quote, is reported but still
        // written, and the status stays that of success.
        EXPECT_EQ(result.status, kExitSuccess) << c.name;
    }
}

TEST(CsvInput, AHeaderThatFailsItsCheckIsReportedAndItsInputSkipped) {
    const std::string good = "t,v\n1,36\n";
    // A skipped input does not stop the run: later inputs are still read, and the failure shows in
    // the status. The output header comes from the first input that passes, so with a.csv refused
    // for lacking 'speed' it is b.csv's "t,speed". If none passes, not even a header is written.
    // The same names in another order, "v,t" after "t,v", count as other columns, but a different
    // line end does not.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> files;
        std::string out;
        std::string err;
        int status;
    } cases[] = {
        {"a column named as a result column",
         {"--column", "v", "a.csv"},
         {{"a.csv", "t,v,status\n1,36,x\n"}},
         "",
         "eolica-batch: 'a.csv' has a column 'status', the name of a result column\n",
         kExitFailure},
        {"no such column",
         {"--column", "speed", "a.csv", "b.csv"},
         {{"a.csv", good}, {"b.csv", "t,speed\n1,72\n"}},
         "t,speed" + kResults + "\n1,72" + k72 + "\n",
         "eolica-batch: 'a.csv' has no column 'speed'\n",
         kExitFailure},
        {"the column twice",
         {"--column", "v", "a.csv"},
         {{"a.csv", "v,v\n36,72\n"}},
         "",
         "eolica-batch: 'a.csv' has more than one column 'v'\n",
         kExitFailure},
        {"a number beyond the header",
         {"--column", "3", "a.csv"},
         {{"a.csv", good}},
         "",
         "eolica-batch: 'a.csv' has 2 fields in its header, no column 3\n",
         kExitFailure},
        {"a second input with the same header: one header, the rows of both",
         {"--column", "v", "a.csv", "b.csv"},
         {{"a.csv", good}, {"b.csv", "t,v\r\n2,72"}},
         "t,v" + kResults + "\n1,36" + k36 + "\n2,72" + k72 + "\n",
         "",
         kExitSuccess},
        {"a second input with other columns",
         {"--column", "v", "a.csv", "b.csv", "c.csv"},
         {{"a.csv", good}, {"b.csv", "v,t\n72,2\n"}, {"c.csv", good}},
         "t,v" + kResults + "\n1,36" + k36 + "\n1,36" + k36 + "\n",
         "eolica-batch: 'b.csv' has other columns than the first input\n",
         kExitFailure},
    };
    for (const auto& c : cases) {
        const Result result = RunCommand(c.args, c.files);
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_EQ(result.err, c.err) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
    }
}

TEST(CsvInput, AWrongColumnArgumentIsAUsageError) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--column"}, "eolica-batch: option '--column' needs a value\n"},
        {{"--column", "0"}, "eolica-batch: '0' is not a column: --column takes a name or a number from 1\n"},
        {{"--column="}, "eolica-batch: '' is not a column: --column takes a name or a number from 1\n"},
    };
    for (const auto& c : cases) {
        // No input is needed: the arguments are refused before any output, so not even a header
        // may appear.
        const Result result = RunCommand(c.args, {});
        EXPECT_EQ(result.status, kExitUsage) << c.args.back();
        EXPECT_EQ(result.out, "") << c.args.back();
        EXPECT_EQ(result.err, c.message + "Try 'eolica-batch --help'.\n") << c.args.back();
    }
}

// A column's number as --column takes it: a place from 1, and a number too
// large for any header a place beyond every header, whatever the size of
// size_t (a place cut back to a small one would pick a wrong column).
TEST(CsvColumn, TakesANumberAsAPlaceAndAHugeOneBeyondEveryHeader) {
    const struct {
        std::string_view argument;
        // A range, because for a huge number the exact place does not matter as long as it is
        // beyond any header. Cut to 32 bits, 2^32 + 3 would become 3, and so would 2^64 + 3 cut to
        // 64 bits; the lower bound of 2^28 catches both and still fits a 32-bit size_t.
        std::size_t least, most;  // the place given, within these
    } cases[] = {
        {"1", 1, 1},
        {"2", 2, 2},
        {"0002", 2, 2},
        {"4294967299", 1u << 28, SIZE_MAX},            // 2^32 + 3
        {"18446744073709551619", 1u << 28, SIZE_MAX},  // 2^64 + 3
        {std::string_view("99999999999999999999999999999999999999999"), 1u << 28, SIZE_MAX},
    };
    for (const auto& c : cases) {
        const std::optional<CsvColumn> column = CsvColumn::FromArgument(c.argument);
        // ASSERT and not EXPECT: the next lines read through the optional, which must hold a
        // value.
        ASSERT_TRUE(column.has_value()) << c.argument;
        EXPECT_GE(column->position, c.least) << c.argument;
        EXPECT_LE(column->position, c.most) << c.argument;
    }
    EXPECT_FALSE(CsvColumn::FromArgument("0").has_value());
    EXPECT_FALSE(CsvColumn::FromArgument("").has_value());
    // Text that is not all digits is a column's name. Position 0 marks that case, which is free
    // for it because places count from 1 and "0" itself is refused.
    EXPECT_EQ(CsvColumn::FromArgument("3a")->position, 0u);
}

}  // namespace
}  // namespace eolica::batch
