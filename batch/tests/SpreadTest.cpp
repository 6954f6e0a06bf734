// SPDX-License-Identifier: MIT
// The batch command spread over worker threads: whatever the threads, the
// chunk and read sizes and the point where an input is spread, the output,
// the messages and the exit status are those of a run on one thread.
#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BatchCommand.h"
#include "SpeedRow.h"
#include "TempFiles.h"

namespace eolica::batch {
namespace {

using namespace std::string_literals;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* os) {
    *os << "status " << outcome.status << ", " << outcome.out.size() << " bytes out:\n"
        << outcome.out.substr(0, 2000) << "errors: " << outcome.err;
}

using test_files::ReadAll;

// One thread, the usual reads: what every other way must give.
constexpr Parallelism kAlone{.threads = 1};

// Runs the command with the input on standard input (a regular file),
// output and errors in temporary files.
Outcome RunOnFile(const std::vector<std::string_view>& args, const std::string& input,
                  const Parallelism& parallelism) {
    std::FILE* in = test_files::NewTempFile();
    std::FILE* out = test_files::NewTempFile();
    std::FILE* err = test_files::NewTempFile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::fflush(in);
    std::rewind(in);
    Outcome outcome;
    outcome.status = RunBatch(args, fileno(in), out, err, parallelism);
    std::fclose(in);
    outcome.out = ReadAll(out);
    outcome.err = ReadAll(err);
    return outcome;
}

Outcome RunOnFile(const std::string& input, const Parallelism& parallelism) {
    return RunOnFile({}, input, parallelism);
}

#ifndef _WIN32
// The same with standard input a pipe, written by another thread: an
// input of unknown size, spread once it has delivered the threshold.
Outcome RunOnPipe(const std::vector<std::string_view>& args, const std::string& input,
                  const Parallelism& parallelism) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::thread writer([&input, fd = fds[1]] {
        std::string_view rest = input;
        while (!rest.empty()) {
            const ssize_t put = ::write(fd, rest.data(), rest.size());
            if (put <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(put));
        }
        ::close(fd);
    });
    std::FILE* out = test_files::NewTempFile();
    std::FILE* err = test_files::NewTempFile();
    Outcome outcome;
    outcome.status = RunBatch(args, fds[0], out, err, parallelism);
    writer.join();
    ::close(fds[0]);
    outcome.out = ReadAll(out);
    outcome.err = ReadAll(err);
    return outcome;
}

Outcome RunOnPipe(const std::string& input, const Parallelism& parallelism) {
    return RunOnPipe({}, input, parallelism);
}
#endif

std::string Describe(const Parallelism& p) {
    return "threads " + std::to_string(p.threads) + ", threshold " + std::to_string(p.threshold) +
           ", chunk " + std::to_string(p.chunkSize) + ", read " + std::to_string(p.readSize);
}

// Small inputs that put line ends, CRs, marks and odd bytes everywhere a
// chunk or a read can end.
const struct {
    const char* name;
    std::string input;
} kSmallInputs[] = {
    {"empty", ""},
    {"one line without LF", "36"},
    {"only a byte-order mark", "\xEF\xBB\xBF"},
    {"half a mark, then text", "\xEF\xBB" "36\n72\n"},
    {"a mark, then lines", "\xEF\xBB\xBF" "36\n\xEF\xBB\xBF" "72\r\n"},
    {"CRLF everywhere", "36\r\n\r\n72.5\r\n1e2\r\n\r\n\r\n 12.\r\n"},
    {"lone CRs", "\r\r\n36\r\r\n\r7\r2\n\r"},
    {"kinds of line",
     "36\n7,5\n\n=1+1\n-1\r\n1e9999\n7.5e13\n \x80\xFF\n\0 36\n\"q\"\n  12.\n+\n@x\n\t1\n"s
     "0036.500\n.e+7\n-0\n"s},
    {"no final LF after CRLF lines", "1\r\n22\r\n333\r\n4444"},
    {"a line longer than a small chunk",
     "1\n" + std::string(300, '7') + "\r\n2\n-" + std::string(250, '0') + "36\n3"},
    {"only LFs", "\n\n\n\n\n\n\n"},
};

TEST(Spread, SmallInputsGiveTheBytesOfOneThreadWhereverChunksAndReadsEnd) {
    const std::size_t readSizes[] = {1, 2, 3, 5, 64 * 1024};
    const std::size_t chunkSizes[] = {1, 2, 3, 8, 100};
    const std::int64_t thresholds[] = {0, 1, 4, 1'000'000'000};
    for (const auto& c : kSmallInputs) {
        const Outcome alone = RunOnFile(c.input, kAlone);
        ASSERT_EQ(alone.status, kExitSuccess) << c.name;
        ASSERT_EQ(alone.out.substr(0, kCsvHeader.size()), kCsvHeader) << c.name;
        for (const std::size_t readSize : readSizes) {
            for (const std::size_t chunkSize : chunkSizes) {
                for (const std::int64_t threshold : thresholds) {
                    // 2 or 3 threads, each for some of every size.
                    const auto odd = (readSize + chunkSize + static_cast<std::size_t>(threshold)) % 2;
                    const Parallelism p{.threads = 2 + static_cast<unsigned>(odd),
                                        .threshold = threshold,
                                        .chunkSize = chunkSize,
                                        .readSize = readSize};
                    EXPECT_EQ(RunOnFile(c.input, p), alone) << c.name << "; " << Describe(p);
#ifndef _WIN32
                    EXPECT_EQ(RunOnPipe(c.input, p), alone) << c.name << "; pipe, " << Describe(p);
#endif
                }
            }
        }
    }
}

// Typical speeds, a few hundred KiB: many chunks of the usual size and
// lines across every read.
std::string TypicalSpeeds(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const int k = (i * 7919) % 20000;
        switch (i % 5) {
            case 0: text += std::to_string(k % 200) + "\n"; break;
            case 1: text += std::to_string(k % 150) + "." + std::to_string(k % 10) + "\n"; break;
            case 2: text += std::to_string(k % 180) + ".0" + std::to_string(k % 10) + "\r\n"; break;
            case 3: text += std::to_string(k % 20) + "e" + std::to_string(k % 2) + "\n"; break;
            default: text.append(" ").append(std::to_string(k % 120)).append(".\n"); break;
        }
    }
    return text;
}

TEST(Spread, LargeInputsAndLinesLongerThanTheSplitterHoldsGiveTheBytesOfOneThread) {
    const std::string typical = TypicalSpeeds(60000);
    // Lines over 1 MiB go out as they stream, between rows computed by the
    // workers: one in the middle with CRLF, one at the end without LF, one
    // whose CR is the last byte of a 64 KiB read.
    const std::string longLines = "\xEF\xBB\xBF" + typical.substr(0, 5000) + "-" +
                                  std::string(1'200'000, '1') + "\r\n" + typical.substr(0, 70000) +
                                  "=" + std::string(1'100'000, '2');
    std::string crAtReadEnd = "36\n" + std::string(65536 - 3 - 1, '9');
    crAtReadEnd += "\r\n72\n" + std::string(1 << 20, '5') + "\r\n" + typical.substr(0, 3000);
    const struct {
        const char* name;
        const std::string& input;
    } inputs[] = {{"typical speeds", typical}, {"long lines", longLines}, {"CR at a read's end", crAtReadEnd}};
    const Parallelism ways[] = {
        {.threads = 2, .threshold = 0},
        {.threads = 2, .threshold = 0, .chunkSize = 7},
        {.threads = 3, .threshold = 0, .chunkSize = 1000, .readSize = 4093},
        {.threads = 2, .threshold = 100'000, .chunkSize = 4096, .readSize = 1000},
        {.threads = 0},
    };
    for (const auto& c : inputs) {
        const Outcome alone = RunOnFile(c.input, kAlone);
        ASSERT_EQ(alone.status, kExitSuccess) << c.name;
        for (const Parallelism& p : ways) {
            EXPECT_TRUE(RunOnFile(c.input, p) == alone) << c.name << "; " << Describe(p);
#ifndef _WIN32
            EXPECT_TRUE(RunOnPipe(c.input, p) == alone) << c.name << "; pipe, " << Describe(p);
#endif
        }
    }
}

// A UTF-16 input spread over the workers, its units and surrogate pairs cut
// by every kind of read, gives the rows of its UTF-8 form read by one thread.
TEST(Spread, Utf16InputsGiveTheBytesOfTheirUtf8FormReadByOneThread) {
    const std::string ascii = TypicalSpeeds(4000) + "7,5\r\n" + std::string(5000, '3') + "\n=1\n36";
    std::string utf8 = "\xEF\xBB\xBF";
    std::string le = "\xFF\xFE";
    std::string be = "\xFE\xFF";
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (i % 97 == 0) {
            // U+1F600 between the characters: four bytes in UTF-8, a surrogate pair in UTF-16.
            utf8 += "\xF0\x9F\x98\x80";
            le += "\x3D\xD8\x00\xDE"s;
            be += "\xD8\x3D\xDE\x00"s;
        }
        utf8 += ascii[i];
        le += {ascii[i], '\0'};
        be += {'\0', ascii[i]};
    }
    const Outcome alone = RunOnFile(utf8, kAlone);
    ASSERT_EQ(alone.status, kExitSuccess);
    for (const Parallelism& p : {kAlone, Parallelism{.threads = 2, .threshold = 0, .chunkSize = 7, .readSize = 3},
                                 Parallelism{.threads = 3, .threshold = 1000, .chunkSize = 1000, .readSize = 4093}}) {
        EXPECT_TRUE(RunOnFile(le, p) == alone) << "LE; " << Describe(p);
        EXPECT_TRUE(RunOnFile(be, p) == alone) << "BE; " << Describe(p);
#ifndef _WIN32
        EXPECT_TRUE(RunOnPipe(le, p) == alone) << "LE, pipe; " << Describe(p);
#endif
    }
}

// Several named inputs, one missing and one a folder: each input spread on
// its own, the messages where one thread writes them.
TEST(Spread, SeveralInputsKeepTheirOrderMessagesAndStatus) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("eolica-spread-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string a = (dir / "a.txt").string();
    const std::string b = (dir / "b.txt").string();
    const std::string missing = (dir / "missing.txt").string();
    const std::string folder = dir.string();
    std::ofstream(a, std::ios::binary) << "\xEF\xBB\xBF" << TypicalSpeeds(3000) << "7,5";
    std::ofstream(b, std::ios::binary) << "\xEF\xBB\xBF" << TypicalSpeeds(2000);
    const std::vector<std::string_view> args = {a, missing, "-", folder, b};
    const std::string standardInput = TypicalSpeeds(1000) + "72";
    const Outcome alone = RunOnFile(args, standardInput, kAlone);
    EXPECT_EQ(alone.status, kExitFailure);
    EXPECT_NE(alone.err.find("cannot read '" + missing + "'"), std::string::npos);
    for (const Parallelism& p : {Parallelism{.threads = 2, .threshold = 0, .chunkSize = 5},
                                 Parallelism{.threads = 3, .threshold = 10'000, .chunkSize = 300,
                                             .readSize = 777}}) {
        EXPECT_TRUE(RunOnFile(args, standardInput, p) == alone) << Describe(p);
    }
    std::filesystem::remove_all(dir);
}

#ifndef _WIN32
// Output that cannot be written stops the run with the message of one
// thread, whether the rows come from the workers or not.
TEST(Spread, OutputThatCannotBeWrittenIsReportedOnce) {
    const std::string input = TypicalSpeeds(50000);
    for (const Parallelism& p : {kAlone, Parallelism{.threads = 2, .threshold = 0},
                                 Parallelism{.threads = 3, .threshold = 0, .chunkSize = 10,
                                             .readSize = 100}}) {
        std::FILE* in = test_files::NewTempFile();
        std::fwrite(input.data(), 1, input.size(), in);
        std::fflush(in);
        std::rewind(in);
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        std::FILE* err = test_files::NewTempFile();
        EXPECT_EQ(RunBatch({}, fileno(in), full, err, p), kExitFailure) << Describe(p);
        std::fclose(full);
        std::fclose(in);
        EXPECT_EQ(ReadAll(err), "eolica-batch: cannot write standard output: No space left on device\n")
            << Describe(p);
    }
}

// Someone typing into a spread input: the row of each line comes before the
// next line is typed. (Were a row held back for later lines, the read below
// would wait for ever, and the test's time limit would end it.)
TEST(Spread, EachTypedLineGetsItsRowBeforeTheNextIsTyped) {
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    std::FILE* output = ::fdopen(out[1], "w");
    std::FILE* err = test_files::NewTempFile();
    ASSERT_NE(output, nullptr);
    int status = -1;
    std::thread command([&] {
        status = RunBatch({}, in[0], output, err, {.threads = 2, .threshold = 0});
        std::fclose(output);
    });
    // Reads from the command's output until it has as many bytes as the text.
    std::string got;
    const auto readUpTo = [&](const std::string& text) {
        char buffer[256];
        while (got.size() < text.size()) {
            const ssize_t n = ::read(out[0], buffer, std::min(sizeof buffer, text.size() - got.size()));
            if (n <= 0) return false;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    };
    std::string expected(kCsvHeader);
    const struct {
        std::string_view typed;
        std::string row;
    } lines[] = {
        {"36\n", "36,0.50,12.00,4380.00,ok,\n"},
        {"72\r\n7", "72,4.00,96.00,35040.00,ok,\n"},  // a line and the start of the next
        {"2\n", "72,4.00,96.00,35040.00,ok,\n"},
    };
    for (const auto& line : lines) {
        ASSERT_EQ(::write(in[1], line.typed.data(), line.typed.size()),
                  static_cast<ssize_t>(line.typed.size()));
        expected += line.row;
        ASSERT_TRUE(readUpTo(expected)) << line.typed;
        EXPECT_EQ(got, expected);
    }
    ::close(in[1]);
    command.join();
    ::close(in[0]);
    ::close(out[0]);
    EXPECT_EQ(status, kExitSuccess);
    EXPECT_EQ(ReadAll(err), "");
}
#endif

#ifdef __linux__
// The threads of this process, as the system lists them.
std::size_t CountThreads() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// The threads of this process once those that were joined are gone: a joined
// thread can stay listed for a moment while the system reaps it (much longer
// under an emulator), so the count is taken again until it reaches the
// expected one or ten seconds have passed.
std::size_t CountThreadsOnceJoinedAreGone(std::size_t expected) {
    std::size_t count = CountThreads();
    for (int i = 0; i < 10000 && count > expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = CountThreads();
    }
    return count;
}

// How many threads a run starts besides its own: the command runs on a
// thread of its own, fed through a pipe, and the threads are counted once
// the row of the first line is out, while it waits for more.
TEST(Spread, StartsWorkersOnlyForLargeInputsAndOnlyOnTheProcessorsAllowed) {
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int firstCpu = 0;
    while (!CPU_ISSET(firstCpu, &allowed)) ++firstCpu;
    const unsigned processors = static_cast<unsigned>(CPU_COUNT(&allowed));
    const unsigned usual = processors < 2 ? 0 : std::min(processors, Parallelism::kMaxThreads);
    const struct {
        const char* name;
        Parallelism parallelism;
        bool oneProcessor;  // the command's thread may run on one processor only
        std::size_t workers;
    } cases[] = {
        {"a small input", {}, false, 0},
        {"forced, 2 threads", {.threads = 2, .threshold = 0}, false, 2},
        {"forced, 3 threads", {.threads = 3, .threshold = 0}, false, 3},
        {"forced, one thread", {.threads = 1, .threshold = 0}, false, 0},
        {"forced, the processors allowed", {.threshold = 0}, false, usual},
        {"forced, one processor allowed", {.threshold = 0}, true, 0},
    };
    for (const auto& c : cases) {
        int in[2];
        int out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        std::FILE* output = ::fdopen(out[1], "w");
        std::FILE* err = test_files::NewTempFile();
        const std::size_t before = CountThreads();
        if (c.oneProcessor) {
            // A new thread inherits the mask of the thread that starts it.
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(firstCpu, &one);
            ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
        }
        int status = -1;
        std::thread command([&] {
            status = RunBatch({}, in[0], output, err, c.parallelism);
            std::fclose(output);
        });
        if (c.oneProcessor) {
            EXPECT_EQ(::sched_setaffinity(0, sizeof allowed, &allowed), 0);
        }
        const std::string expected = std::string(kCsvHeader) + "36,0.50,12.00,4380.00,ok,\n";
        EXPECT_EQ(::write(in[1], "36\n", 3), 3);
        std::string got;
        char buffer[256];
        while (got.size() < expected.size()) {
            const ssize_t n = ::read(out[0], buffer, std::min(sizeof buffer, expected.size() - got.size()));
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(got, expected) << c.name;
        EXPECT_EQ(CountThreads(), before + 1 + c.workers) << c.name;
        ::close(in[1]);
        command.join();
        ::close(in[0]);
        ::close(out[0]);
        EXPECT_EQ(status, kExitSuccess) << c.name;
        std::fclose(err);
        EXPECT_EQ(CountThreadsOnceJoinedAreGone(before), before) << c.name << ": every thread ends with the run";
    }
}
#endif

// A CSV input (--column) whose records hold quoted commas, quotes and line
// breaks, short and long rows, CR LF and LF: wherever a chunk or a read
// ends, also inside a quoted field, the rows and the messages naming the
// short rows' lines are those of one thread.
std::string MastExport(int records) {
    std::string text = "timestamp,speed_kmh,\"note\"\r\n";
    for (int i = 0; i < records; ++i) {
        const int k = (i * 7919) % 20000;
        text += "2024-01-" + std::to_string(1 + i % 28) + ",";
        switch (i % 7) {
            case 0: text += std::to_string(k % 200) + ",ok\r\n"; break;
            case 1: text += "\"" + std::to_string(k % 150) + "." + std::to_string(k % 10) + "\",\"a, \"\"b\"\"\"\n"; break;
            case 2: text += std::to_string(k % 180) + ",\"two\r\nlines,\n\"\"and\"\" three\"\r\n"; break;
            case 3: text += "\"7,5\"\n"; break;  // a short row
            case 4: text += "=1+1,\"" + std::string(static_cast<std::size_t>(k % 40), '\n') + "\"\n"; break;
            case 5: text += "-" + std::to_string(k % 90) + ",x,extra\n"; break;
            default: text += " " + std::to_string(k % 120) + ".,\"\"\n"; break;
        }
    }
    return text;
}

TEST(Spread, CsvInputsGiveTheBytesOfOneThreadWhereverChunksAndReadsEnd) {
    const std::vector<std::string_view> args = {"--column", "speed_kmh"};
    const struct {
        const char* name;
        std::string input;
    } inputs[] = {
        {"a small export", MastExport(40)},
        {"a field longer than a small chunk",
         "speed_kmh,x\n36,\"" + std::string(300, '\n') + "\"\n\"" + std::string(250, '7') + "\",a\n72,b\n"},
        {"a quote never closed", MastExport(10) + "36,\"open,\n72\n"},
    };
    const std::size_t readSizes[] = {1, 3, 64 * 1024};
    const std::size_t chunkSizes[] = {1, 2, 5, 64};
    const std::int64_t thresholds[] = {0, 7, 200};
    for (const auto& c : inputs) {
        const Outcome alone = RunOnFile(args, c.input, kAlone);
        ASSERT_EQ(alone.status, kExitSuccess) << c.name;
        for (const std::size_t readSize : readSizes) {
            for (const std::size_t chunkSize : chunkSizes) {
                for (const std::int64_t threshold : thresholds) {
                    const auto odd = (readSize + chunkSize + static_cast<std::size_t>(threshold)) % 2;
                    const Parallelism p{.threads = 2 + static_cast<unsigned>(odd),
                                        .threshold = threshold,
                                        .chunkSize = chunkSize,
                                        .readSize = readSize};
                    EXPECT_EQ(RunOnFile(args, c.input, p), alone) << c.name << "; " << Describe(p);
#ifndef _WIN32
                    EXPECT_EQ(RunOnPipe(args, c.input, p), alone) << c.name << "; pipe, " << Describe(p);
#endif
                }
            }
        }
    }
}

TEST(Spread, LargeCsvInputsGiveTheBytesOfOneThread) {
    const std::vector<std::string_view> args = {"--column", "2"};
    // A field over 1 MiB streams between rows the workers computed; so does
    // a speed over 1 MiB, and its results come from the whole of it.
    const std::string input = MastExport(30000) + "1,\"" + std::string(1'200'000, '\n') + "\"\r\n" +
                              "2,-" + std::string(1'100'000, '0') + "36,x\n" + MastExport(3000).substr(30);
    const Outcome alone = RunOnFile(args, input, kAlone);
    ASSERT_EQ(alone.status, kExitSuccess);
    ASSERT_NE(alone.out.find("\n2,\"-000"), std::string::npos);
    const Parallelism ways[] = {
        {.threads = 2, .threshold = 0},
        {.threads = 3, .threshold = 0, .chunkSize = 1000, .readSize = 4093},
        {.threads = 2, .threshold = 100'000, .chunkSize = 4096, .readSize = 1000},
    };
    for (const Parallelism& p : ways) {
        EXPECT_TRUE(RunOnFile(args, input, p) == alone) << Describe(p);
#ifndef _WIN32
        EXPECT_TRUE(RunOnPipe(args, input, p) == alone) << "pipe, " << Describe(p);
#endif
    }
}

}  // namespace
}  // namespace eolica::batch
