// SPDX-License-Identifier: MIT
// eolica-batch on hostile input, generated at run time: a line of 50 million
// digits, exponents of a million digits, a million lines of random bytes, an
// endless line of NULs. Every row must be the right answer for its line, and
// the command's memory must stay under a fixed bound whatever the input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "SpeedRow.h"

extern char** environ;

namespace eolica::batch {
namespace {

const char* g_batchCommand = nullptr;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct RunResult {
    int status = -1;
    long peakKilobytes = 0;
    std::string output;
    std::string errors;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bound on the command's peak memory, whatever its input.
constexpr long kMemoryBoundKilobytes = 64 * 1024;

const char* g_peakMemoryCommand = nullptr;

// Starts eolica-batch with the file actions, through batch_peak_memory,
// which writes the command's peak memory to peakFile, and sets the
// address-space limit (KiB; 0 for none).
pid_t SpawnBatch(posix_spawn_file_actions_t* actions, const std::filesystem::path& peakFile,
                 long addressSpaceKilobytes = 0, const std::vector<std::string>& args = {}) {
    const std::string limit = std::to_string(addressSpaceKilobytes);
    std::vector<char*> argv = {const_cast<char*>(g_peakMemoryCommand), const_cast<char*>(peakFile.c_str()),
                               const_cast<char*>(limit.c_str()), const_cast<char*>(g_batchCommand)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

long ReadPeak(const std::filesystem::path& peakFile) {
    std::ifstream in(peakFile);
    long kilobytes = -1;
    in >> kilobytes;
    return kilobytes;
}

// Runs eolica-batch with the file as standard input and reads its output.
RunResult RunBatch(const std::filesystem::path& input, const std::filesystem::path& output,
                   long addressSpaceKilobytes = 0, const std::vector<std::string>& args = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto errorsFile = output.parent_path() / "errors";
    posix_spawn_file_actions_addopen(&actions, 2, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto peakFile = output.parent_path() / "peak";
    const pid_t pid = SpawnBatch(&actions, peakFile, addressSpaceKilobytes, args);
    posix_spawn_file_actions_destroy(&actions);
    RunResult result;
    if (pid < 0) return result;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKilobytes = ReadPeak(peakFile);
    result.output = ReadFile(output);
    result.errors = ReadFile(errorsFile);
    return result;
}

// Splits CSV output into rows of fields (RFC 4180, LF line ends).
std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// The row for a line as written to the input: its CR right before the LF is
// not part of the speed.
std::vector<std::string> Expected(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const SpeedRow r = CalculateSpeedRow(line);
    return {r.speed, r.power, r.day, r.year, std::string(r.status), r.message};
}

class HostileInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_batchCommand, nullptr) << "pass the paths of eolica-batch and batch_peak_memory";
        dir_ = std::filesystem::temp_directory_path() /
               ("eolica-hostile-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes the lines (each followed by LF), runs the command on them, and
    // checks that it ends with status 0 and one right row per line.
    RunResult RunAndCheck(const std::vector<std::string>& lines) {
        const auto input = dir_ / "input.txt";
        {
            std::ofstream out(input, std::ios::binary);
            for (const auto& line : lines) out << line << '\n';
        }
        RunResult run = RunBatch(input, dir_ / "output.csv");
        EXPECT_EQ(0, run.status);
        const auto rows = ParseCsv(run.output);
        EXPECT_EQ(lines.size() + 1, rows.size());
        for (std::size_t i = 0; i < lines.size() && i + 1 < rows.size(); ++i) {
            if (rows[i + 1] != Expected(lines[i])) {
                ADD_FAILURE() << "row " << i + 1 << " is wrong for the line starting "
                              << lines[i].substr(0, 40);
                break;
            }
        }
        return run;
    }

    std::filesystem::path dir_;
};

TEST_F(HostileInput, FiftyMillionDigitsOnOneLine) {
    std::mt19937_64 random(1);
    std::string digits(50'000'000, '0');
    for (char& c : digits) c = static_cast<char>('0' + random() % 10);
    digits[0] = '7';
    const RunResult run = RunAndCheck({digits, "0." + std::string(50'000'000, '0') + "1", "36"});
    const auto rows = ParseCsv(run.output);
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ("overflow", rows[1][4]);
    EXPECT_EQ((std::vector<std::string>{rows[2][0], "0.00", "0.00", "0.00", "ok", ""}), rows[2]);
    std::printf("peak memory for 50-million-byte lines: %ld KiB\n", run.peakKilobytes);
    // Long lines stream: the memory does not follow their length. (The
    // address sanitizer's allocator holds freed memory back: no bound there.)
    if (!kSanitized) {
        EXPECT_LT(run.peakKilobytes, kMemoryBoundKilobytes);
    }
}

TEST_F(HostileInput, AHundredMillionByteLineInALimitedAddressSpace) {
    // The sanitizers need far more address space than this.
    if (kSanitized) GTEST_SKIP() << "address space limits and sanitizers do not mix";
    const auto input = dir_ / "input.txt";
    {
        std::ofstream out(input, std::ios::binary);
        out << '-' << std::string(100'000'000, '0') << "36\n72\n";
    }
    const RunResult run = RunBatch(input, dir_ / "output.csv", 300'000);
    EXPECT_EQ(0, run.status);
    const auto rows = ParseCsv(run.output);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(std::string("-").append(100'000'000, '0') + "36", rows[1][0]);
    EXPECT_EQ((std::vector<std::string>{"-0.50", "-12.00", "-4380.00", "ok", ""}),
              std::vector<std::string>(rows[1].begin() + 1, rows[1].end()));
    EXPECT_EQ("72", rows[2][0]);
    std::printf("peak memory for a 100-million-byte line: %ld KiB\n", run.peakKilobytes);
    EXPECT_LT(run.peakKilobytes, kMemoryBoundKilobytes);
}

TEST_F(HostileInput, RunningOutOfMemoryEndsWithCompleteRowsAndAMessage) {
    if (kSanitized) GTEST_SKIP() << "address space limits and sanitizers do not mix";
    const auto input = dir_ / "input.txt";
    {
        std::ofstream out(input, std::ios::binary);
        for (int i = 0; i < 20000; ++i) out << "36\n";
        out << std::string(3'000'000, '7') << "\n";
    }
    const RunResult full = RunBatch(input, dir_ / "output.csv");
    ASSERT_EQ(0, full.status);
    // Ever smaller address spaces: the command either finishes, or stops
    // with complete rows and the message; it never aborts.
    int outOfMemory = 0;
    for (long limit = 40'000; limit >= 4'000; limit -= 1'000) {
        const RunResult run = RunBatch(input, dir_ / "output.csv", limit);
        if (run.status == 0) {
            EXPECT_EQ(full.output, run.output) << limit << " KiB";
            continue;
        }
        if (run.status == 127) continue;  // too little even to load the program
        ++outOfMemory;
        EXPECT_EQ(1, run.status) << limit << " KiB";
        EXPECT_EQ("eolica-batch: out of memory\n", run.errors) << limit << " KiB";
        EXPECT_EQ(full.output.substr(0, run.output.size()), run.output) << limit << " KiB";
        EXPECT_TRUE(!run.output.empty() && run.output.back() == '\n') << limit << " KiB";
    }
    EXPECT_GT(outOfMemory, 0) << "no limit ran the command out of memory";
}

TEST_F(HostileInput, AnEndlessLineOfNuls) {
    // Standard input from /dev/zero, output through a pipe: read 200 MB of
    // the row (each NUL shows as U+FFFD), then stop the command.
    int pipeFds[2];
    ASSERT_EQ(0, ::pipe(pipeFds));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/zero", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const pid_t pid = SpawnBatch(&actions, dir_ / "peak");
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_GT(pid, 0);
    ::close(pipeFds[1]);
    const std::string header(kCsvHeader);
    std::string start;
    std::vector<char> buffer(1 << 16);
    std::int64_t total = 0;
    bool onlyReplacements = true;
    while (total < 200'000'000) {
        const ssize_t got = ::read(pipeFds[0], buffer.data(), buffer.size());
        if (got <= 0) break;
        if (start.size() < header.size() + 7) start.append(buffer.data(), static_cast<std::size_t>(got));
        // After the header and the opening quote: U+FFFD after U+FFFD.
        const std::int64_t fieldStart = static_cast<std::int64_t>(header.size()) + 1;
        for (ssize_t i = 0; i < got; ++i) {
            const std::int64_t at = total + i - fieldStart;
            if (at >= 0 && buffer[static_cast<std::size_t>(i)] != "\xEF\xBF\xBD"[at % 3]) {
                onlyReplacements = false;
            }
        }
        total += got;
    }
    // Closing the pipe ends the command: its next write fails.
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    const long peak = ReadPeak(dir_ / "peak");
    EXPECT_GE(total, 200'000'000) << "the command ended early";
    EXPECT_EQ(header + "\"\xEF\xBF\xBD\xEF\xBF\xBD", start.substr(0, header.size() + 7));
    EXPECT_TRUE(onlyReplacements);
    std::printf("peak memory after 200 MB of output from /dev/zero: %ld KiB\n", peak);
    if (!kSanitized) {
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, kMemoryBoundKilobytes);
    }
}

TEST_F(HostileInput, ExponentsOfMillionsOfDigits) {
    // The short ones are held whole, the long ones stream: the same answers.
    const std::string nines(1'000'000, '9');
    const RunResult run = RunAndCheck({"1e" + nines, "1e-" + nines, "5e" + std::string(1'000'000, '0') + "1",
                                       "0." + std::string(999'998, '0') + "36e+1000000", "36"});
    const std::string longNines(3'000'000, '9');
    RunAndCheck({"1e" + longNines, "1e-" + longNines, "5e" + std::string(3'000'000, '0') + "1",
                 "0." + std::string(2'999'998, '0') + "36e+3000000", "36"});
    const auto rows = ParseCsv(run.output);
    ASSERT_EQ(6u, rows.size());
    EXPECT_EQ("overflow", rows[1][4]);
    EXPECT_EQ("0.00", rows[2][1]);
    // 5e0...01 is 50, and 0.0...036e+1000000 is 36: the same rows as the
    // short texts.
    const auto fifty = Expected("50");
    EXPECT_EQ(std::vector<std::string>(rows[3].begin() + 1, rows[3].end()),
              std::vector<std::string>(fifty.begin() + 1, fifty.end()));
    EXPECT_EQ(std::vector<std::string>(rows[4].begin() + 1, rows[4].end()),
              std::vector<std::string>(rows[5].begin() + 1, rows[5].end()));
}

TEST_F(HostileInput, LongLinesOfEveryKindGiveTheRowsOfTheirWholeText) {
    // Each longer than a line is held (1 MiB), so each streams; the rows
    // must be what the calculation gives for the whole text.
    const std::string zeros(12'000'000, '0');
    const std::string blanks(10'000'000, ' ');
    const RunResult run = RunAndCheck({
        blanks + "-36",
        blanks + "- 36",
        blanks,
        zeros + "72.5e-" + zeros + "1",
        "." + zeros + "36e+" + zeros + "12000002",
        "7" + zeros + "e-" + zeros + "12000000",
        "7" + zeros + "x",
        zeros + "1" + std::string(38, '0') + "x",   // malformed, its digits beyond the storage
        zeros + "1" + std::string(37, '0') + ",5",  // malformed, its digits inside
        "=" + zeros,
        "@" + zeros + "\t",
        "\t" + blanks,
        zeros + "\xFF\xC3\xA0\"" + zeros + "\r\r",
    });
    const auto rows = ParseCsv(run.output);
    ASSERT_EQ(14u, rows.size());
    EXPECT_EQ("'=", rows[10][0].substr(0, 2));
    EXPECT_EQ("0.50", rows[5][1]);  // .0...036e+0...012000002 is 36 km/h
    if (!kSanitized) {
        EXPECT_LT(run.peakKilobytes, kMemoryBoundKilobytes);
    }
}

// A CSV input (--column) whose fields and records are far longer than a
// field is held (1 MiB): a quoted field of line breaks and quotes, a record
// of millions of empty fields, a long speed, a long formula. Each streams,
// the memory does not follow their length, and the rows are exact.
TEST_F(HostileInput, CsvFieldsAndRecordsLongerThanAFieldIsHeld) {
    // Longer than the memory bound: held whole, it would break it.
    std::string quotedText;  // as written in the input, each quote doubled
    for (int i = 0; i < 18'000'000; ++i) quotedText += "x\n\"\"";
    const std::string commas(3'000'000, ',');
    const std::string speed = "-" + std::string(20'000'000, '0') + "36";
    const std::string formula = "=" + std::string(5'000'000, 'A');
    const auto input = dir_ / "input.csv";
    {
        std::ofstream out(input, std::ios::binary);
        out << "t,speed,note\r\n"
            << "a,36,\"" << quotedText << "\"\r\n"
            << commas << "\n"
            << "b," << speed << ",x\n"
            << "\"" << formula << "\",72,y";
    }
    const auto results = [](std::string_view text) {
        const SpeedRow r = CalculateSpeedRow(text);
        return "," + r.power + "," + r.day + "," + r.year + "," + std::string(r.status) + "," + r.message;
    };
    const std::string expected = "t,speed,note,power_kw,energy_day_kwh,energy_year_kwh,status,message\n"
                                 "a,36,\"" + quotedText + "\"" + results("36") + "\n" +
                                 ",," + results("") + std::string(3'000'000 - 2, ',') + "\n" +
                                 "b,\"" + speed + "\",x" + results(speed) + "\n" +
                                 "\"'" + formula + "\",72,y" + results("72") + "\n";
    const RunResult run = RunBatch(input, dir_ / "output.csv", 0, {"--column", "speed"});
    EXPECT_EQ(0, run.status);
    EXPECT_TRUE(run.output == expected) << "the rows differ from byte "
                                        << std::mismatch(run.output.begin(), run.output.end(), expected.begin(),
                                                         expected.end()).first - run.output.begin();
    // The record of commas starts after the header and the 18 million line
    // breaks of the quoted field.
    EXPECT_EQ("eolica-batch: standard input line 18000003: 3000001 fields, the header has 3\n", run.errors);
    EXPECT_NE(std::string::npos, expected.find(",-0.50,-12.00,-4380.00,ok,"));
    std::printf("peak memory for a CSV of long fields and records: %ld KiB\n", run.peakKilobytes);
    if (!kSanitized) {
        EXPECT_LT(run.peakKilobytes, kMemoryBoundKilobytes);
    }
}

TEST_F(HostileInput, UnpairedSurrogatesAndAnOddByteInAUtf16Input) {
    // UTF-16 LE with its mark: ten million high surrogates without their
    // partner on one line (each becomes U+FFFD, three bytes: a line of 30
    // MB), a number, a line of digits with a pair in the middle, and an odd
    // last byte. The memory stays bounded; every line keeps its row.
    const auto input = dir_ / "input.txt";
    const std::string replacement = "\xEF\xBF\xBD";
    std::vector<std::string> lines(4);
    {
        std::ofstream out(input, std::ios::binary);
        out << "\xFF\xFE";
        const auto unit = [&out](unsigned u) {
            out.put(static_cast<char>(u & 0xFF));
            out.put(static_cast<char>(u >> 8));
        };
        for (int i = 0; i < 10'000'000; ++i) unit(0xD800);
        unit('\n');
        lines[0].reserve(30'000'000);
        for (int i = 0; i < 10'000'000; ++i) lines[0] += replacement;
        for (const char c : std::string_view("-36\r\n")) unit(static_cast<unsigned char>(c));
        lines[1] = "-36";
        for (int i = 0; i < 2'000'000; ++i) unit('7');
        unit(0xD83D);
        unit(0xDE00);
        unit('\n');
        lines[2] = std::string(2'000'000, '7') + "\xF0\x9F\x98\x80";
        out.put('5');
        lines[3] = replacement;
    }
    const RunResult run = RunBatch(input, dir_ / "output.csv");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.errors);
    const auto rows = ParseCsv(run.output);
    ASSERT_EQ(lines.size() + 1, rows.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(rows[i + 1] == Expected(lines[i])) << "row " << i + 1;
    }
    EXPECT_EQ("malformed", rows[1][4]);
    EXPECT_EQ("ok", rows[2][4]);
    std::printf("peak memory for a 20-million-byte UTF-16 line: %ld KiB\n", run.peakKilobytes);
    if (!kSanitized) {
        EXPECT_LT(run.peakKilobytes, kMemoryBoundKilobytes);
    }
}

TEST_F(HostileInput, AMillionLinesOfRandomBytes) {
    std::mt19937_64 random(2);
    const std::string_view alphabet = "0123456789.eE+- ,x\r\t\"";
    std::vector<std::string> lines(1'000'000);
    for (auto& line : lines) {
        line.resize(random() % 24);
        for (char& c : line) {
            // Mostly number-like bytes, some of any value but LF.
            const auto r = random();
            c = (r & 7) != 0 ? alphabet[(r >> 3) % alphabet.size()] : static_cast<char>((r >> 3) % 255 + 1);
            if (c == '\n') c = ' ';
        }
    }
    const RunResult first = RunAndCheck(std::vector<std::string>(lines.begin(), lines.begin() + 100'000));
    const RunResult all = RunAndCheck(lines);
    // Ten times the lines, about the same memory.
    if (!kSanitized) {
        EXPECT_LT(all.peakKilobytes, first.peakKilobytes + 16 * 1024);
        EXPECT_LT(all.peakKilobytes, kMemoryBoundKilobytes);
    }
}

}  // namespace
}  // namespace eolica::batch

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 2) {
        eolica::batch::g_batchCommand = argv[1];
        eolica::batch::g_peakMemoryCommand = argv[2];
    }
    return RUN_ALL_TESTS();
}
