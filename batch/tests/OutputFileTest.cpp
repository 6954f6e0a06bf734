// SPDX-License-Identifier: MIT
// The batch command's output as files: an input that is the output, and
// -o FILE written whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "BatchCommand.h"
#include "Csv.h"
#include "OutputFile.h"
#include "TempFiles.h"

namespace eolica::batch {
namespace {

namespace fs = std::filesystem;

const std::string kRow36 = "36,0.50,12.00,4380.00,ok,\n";
const std::string kRow72 = "72,4.00,96.00,35040.00,ok,\n";

// A folder of its own for each test, removed at its end.
class OutputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("eolica-output-" + std::string(info->name()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string Path(std::string_view name) const { return (dir_ / name).string(); }

    void Put(std::string_view name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string Get(std::string_view name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

struct Result {
    int status = -1;
    std::string err;
};

// Runs the command with in as standard input and out as standard output.
Result RunWith(const std::vector<std::string>& args, std::FILE* in, std::FILE* out) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::FILE* err = test_files::NewTempFile();
    Result result;
    result.status = RunBatch(views, ::fileno(in), out, err);
    result.err = test_files::ReadAll(err);
    return result;
}

// `eolica-batch y >> y`, `eolica-batch - <y 1<>y`, a hard link to y, and
// `eolica-batch -o y y`: each would read its own rows back for ever. Each
// ends at once, y unchanged.
TEST_F(OutputFiles, AnInputThatIsTheOutputEndsTheRunBeforeAnythingIsWritten) {
    const std::string speeds = "36\n72\n";
    const std::string y = Path("y");
    const std::string message = "eolica-batch: cannot read '" + y + "': input file is output file\n";
    const std::string onInput = "eolica-batch: cannot read standard input: input file is output file\n";
    const struct {
        std::string what;
        std::vector<std::string> args;
        const char* outMode;  // standard output opened on y so, or null for a temporary file
        bool inputIsY;        // standard input opened on y
        std::string err;
    } cases[] = {
        {"y >> y", {y}, "ab", false, message},
        {"1<>y", {"-"}, "r+b", true, onInput},
        {"< y >> y", {}, "ab", true, onInput},
        {"a hard link", {Path("link")}, "ab", false,
         "eolica-batch: cannot read '" + Path("link") + "': input file is output file\n"},
        {"an input after another", {Path("other"), y}, "ab", false, message},
        {"-o y y", {"-o", y, y}, nullptr, false, message},
        {"--output=y < y", {"--output=" + y}, nullptr, true, onInput},
    };
    for (const auto& c : cases) {
        Put("y", speeds);
        Put("other", "72\n");
        fs::remove(dir_ / "link");
        fs::create_hard_link(dir_ / "y", dir_ / "link");
        std::FILE* in = c.inputIsY ? std::fopen(y.c_str(), "rb") : test_files::NewTempFile();
        std::FILE* out = c.outMode ? std::fopen(y.c_str(), c.outMode) : test_files::NewTempFile();
        ASSERT_NE(in, nullptr);
        ASSERT_NE(out, nullptr);
        const Result result = RunWith(c.args, in, out);
        std::fclose(in);
        if (c.outMode) {
            std::fclose(out);
        } else {
            EXPECT_EQ(test_files::ReadAll(out), "") << c.what;
        }
        EXPECT_EQ(result.status, kExitFailure) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(Get("y"), speeds) << c.what;
        EXPECT_EQ(Names(), (std::vector<std::string>{"link", "other", "y"})) << c.what;
    }
}

// A file that is empty when the run starts has nothing to feed back: it is
// read as the empty file it was, even once the rows of an input before it
// went there.
TEST_F(OutputFiles, AnOutputThatIsEmptyAtTheStartIsAnEmptyInput) {
    const std::string y = Path("y");
    const std::string header(kCsvHeader);
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string rows;
    } cases[] = {
        {{y}, "", ""},
        {{"-", y}, "36\n", kRow36},
        {{"-", y, "-"}, "36\n", kRow36},  // the second "-" is at its end already
        {{y, Path("other")}, "", kRow72},
    };
    for (const auto& c : cases) {
        Put("y", "");
        Put("other", "72\n");
        std::FILE* in = test_files::NewTempFile();
        std::fwrite(c.input.data(), 1, c.input.size(), in);
        std::rewind(in);
        std::FILE* out = std::fopen(y.c_str(), "ab");
        ASSERT_NE(out, nullptr);
        const Result result = RunWith(c.args, in, out);
        std::fclose(in);
        std::fclose(out);
        EXPECT_EQ(result.status, kExitSuccess) << c.args.size();
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(Get("y"), header + c.rows) << c.args.size();
    }
}

// -o FILE: FILE gets the rows only when the run succeeds; otherwise it stays
// as it was, or absent. No temporary file is left in either case.
TEST_F(OutputFiles, OutputFileIsReplacedOnlyWhenTheRunSucceeds) {
    const std::string header(kCsvHeader);
    const std::string out = Path("out.csv");
    const std::string old = "an older content\n";
    const struct {
        std::vector<std::string> args;
        bool before;  // out.csv there before the run
        int status;
        std::string after;  // out.csv's content after, empty for absent
        std::string err;
    } cases[] = {
        {{"-o", out, Path("a")}, false, kExitSuccess, header + kRow36, ""},
        {{"-o", out, Path("a")}, true, kExitSuccess, header + kRow36, ""},
        {{"--output", out, Path("a"), Path("b")}, true, kExitSuccess, header + kRow36 + kRow72, ""},
        {{Path("a"), "--output=" + out}, true, kExitSuccess, header + kRow36, ""},
        {{"-o", Path("first.csv"), "-o", out, Path("a")}, false, kExitSuccess, header + kRow36, ""},
        // A bad input: the others are processed, but FILE stays as it was.
        {{"-o", out, Path("a"), Path("missing"), Path("b")}, true, kExitFailure, old,
         "eolica-batch: cannot read '" + Path("missing") + "': No such file or directory\n"},
        {{"-o", out, Path("missing")}, false, kExitFailure, "",
         "eolica-batch: cannot read '" + Path("missing") + "': No such file or directory\n"},
    };
    for (const auto& c : cases) {
        fs::remove(dir_ / "out.csv");
        if (c.before) Put("out.csv", old);
        Put("a", "36\n");
        Put("b", "72\n");
        std::FILE* in = test_files::NewTempFile();
        std::FILE* stdOut = test_files::NewTempFile();
        const Result result = RunWith(c.args, in, stdOut);
        std::fclose(in);
        EXPECT_EQ(test_files::ReadAll(stdOut), "") << c.args.back();
        EXPECT_EQ(result.status, c.status) << c.args.back();
        EXPECT_EQ(result.err, c.err);
        std::vector<std::string> names{"a", "b"};
        if (!c.after.empty()) names.push_back("out.csv");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Names(), names) << c.args.back();
        if (!c.after.empty()) {
            EXPECT_EQ(Get("out.csv"), c.after);
        }
    }
}

// A FILE that cannot be written is reported before any input is read.
TEST_F(OutputFiles, OutputFileThatCannotBeMadeIsReportedAtOnce) {
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {Path(""), "Is a directory"},
        {dir_.string(), "Is a directory"},
        {Path("no folder/out.csv"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::FILE* in = test_files::NewTempFile();
        std::fwrite("36\n", 1, 3, in);
        std::rewind(in);
        std::FILE* stdOut = test_files::NewTempFile();
        const Result result = RunWith({"-o", c.file}, in, stdOut);
        std::fclose(in);
        EXPECT_EQ(test_files::ReadAll(stdOut), "");
        EXPECT_EQ(result.status, kExitFailure) << c.file;
        EXPECT_EQ(result.err, "eolica-batch: cannot write '" + c.file + "': " + c.reason + "\n");
        EXPECT_TRUE(Names().empty()) << c.file;
    }
}

TEST(CommandLine, OutputOptionTakesTheNextArgumentOrWhatFollowsTheSign) {
    const struct {
        std::vector<std::string_view> args;
        std::string output;
        std::vector<std::string> files;
    } cases[] = {
        {{"-o", "out.csv", "a.txt"}, "out.csv", {"a.txt"}},
        {{"a.txt", "--output", "-x.csv"}, "-x.csv", {"a.txt"}},
        {{"--output=out.csv"}, "out.csv", {"-"}},
        {{"-o", "-", "a.txt"}, "", {"a.txt"}},  // standard output
        {{"-o", "a.csv", "-o", "b.csv"}, "b.csv", {"-"}},
        {{"--", "-o", "a.txt"}, "", {"-o", "a.txt"}},
    };
    for (const auto& c : cases) {
        const CommandLine command = ParseCommandLine(c.args);
        EXPECT_EQ(command.action, CommandLine::Action::kRun) << c.args.front();
        EXPECT_EQ(command.output, c.output) << c.args.front();
        EXPECT_EQ(command.files, c.files) << c.args.front();
    }
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"-o"}, {"a.txt", "--output"}, {"--output="}, {"-o", ""}}) {
        const CommandLine command = ParseCommandLine(args);
        EXPECT_EQ(command.action, CommandLine::Action::kUsageError) << args.back();
        EXPECT_TRUE(command.missingValue) << args.back();
    }
}

TEST(Command, OutputOptionWithoutItsFileIsAUsageError) {
    std::FILE* in = test_files::NewTempFile();
    std::FILE* out = test_files::NewTempFile();
    const Result result = RunWith({"a.txt", "-o"}, in, out);
    std::fclose(in);
    EXPECT_EQ(test_files::ReadAll(out), "");
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.err, "eolica-batch: option '-o' needs a value\nTry 'eolica-batch --help'.\n");
}

}  // namespace
}  // namespace eolica::batch
