// SPDX-License-Identifier: MIT
// eolica-bench-time: times two commands side by side as whole processes.
// Runs them in turn (A, B, A, B, ...) after one warm-up run each, with
// standard input from a file (or /dev/null), standard output to /dev/null
// (or a file, emptied before each run) and standard error to /dev/null; measures each run's wall time from fork to exit and its
// peak resident memory (the kernel's maximum resident set size of the
// child, as /usr/bin/time -v reports it). Prints one Markdown table row of
// medians and ratios (A / B), and the spread of each side on standard
// error. Exits 1 when a run fails, so that no failed run is timed.
//
// Usage:
//   eolica-bench-time [--runs N] [--stdin FILE] [--stdout FILE] [--label TEXT] A [ARGS...] ::: B [ARGS...]
// Example:
//   eolica-bench-time --runs 11 --stdin speeds.txt --label "1M lines" eolica-batch ::: eolica-plain-filter
//   | 1M lines | 812.0 | 905.3 | 0.90 | 3712 | 3520 | 1.05 |
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Sample {
    double milliseconds = 0;
    long peakKiB = 0;
};

// Runs the command once; false when it could not run or did not exit 0.
bool RunOnce(const std::vector<char*>& argv, const std::string& input, const std::string& output,
             Sample& sample) {
    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || null < 0 || out < 0) {
        std::perror("eolica-bench-time: open");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in);
    ::close(null);
    ::close(out);
    if (child < 0) {
        std::perror("eolica-bench-time: fork");
        return false;
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("eolica-bench-time: wait4");
        return false;
    }
    const auto end = std::chrono::steady_clock::now();
    sample.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    sample.peakKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "eolica-bench-time: %s did not exit with 0 (status %d)\n", argv[0],
                     status);
        return false;
    }
    return true;
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage() {
    std::fputs(
        "Usage: eolica-bench-time [--runs N] [--stdin FILE] [--stdout FILE] [--label TEXT] A [ARGS...] ::: "
        "B [ARGS...]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 11;
    std::string input = "/dev/null";
    std::string output = "/dev/null";
    std::string label = "pair";
    int i = 1;
    for (; i < argc && std::string_view(argv[i]).starts_with("--"); i += 2) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) return Usage();
        if (option == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--stdin") {
            input = argv[i + 1];
        } else if (option == "--stdout") {
            output = argv[i + 1];
        } else if (option == "--label") {
            label = argv[i + 1];
        } else {
            return Usage();
        }
    }
    std::vector<char*> commands[2];
    int side = 0;
    for (; i < argc; ++i) {
        if (std::string_view(argv[i]) == ":::" && side == 0) {
            side = 1;
        } else {
            commands[side].push_back(argv[i]);
        }
    }
    if (commands[0].empty() || commands[1].empty()) return Usage();
    commands[0].push_back(nullptr);
    commands[1].push_back(nullptr);

    std::vector<Sample> samples[2];
    for (int run = -1; run < runs; ++run) {  // run -1: the warm-up, not counted
        for (int s = 0; s < 2; ++s) {
            Sample sample;
            if (!RunOnce(commands[s], input, output, sample)) return 1;
            if (run >= 0) samples[s].push_back(sample);
        }
    }

    double ms[2];
    long kib[2];
    for (int s = 0; s < 2; ++s) {
        std::vector<double> times;
        std::vector<long> peaks;
        for (const Sample& sample : samples[s]) {
            times.push_back(sample.milliseconds);
            peaks.push_back(sample.peakKiB);
        }
        ms[s] = Median(times);
        kib[s] = Median(peaks);
        std::fprintf(stderr, "%s: %s: %d runs, median %.1f ms (min %.1f, max %.1f), peak %ld KiB\n",
                     label.c_str(), commands[s][0], runs, ms[s],
                     *std::min_element(times.begin(), times.end()),
                     *std::max_element(times.begin(), times.end()), kib[s]);
    }
    std::printf("| %s | %.1f | %.1f | %.2f | %ld | %ld | %.2f |\n", label.c_str(), ms[0], ms[1],
                ms[0] / ms[1], kib[0], kib[1],
                static_cast<double>(kib[0]) / static_cast<double>(kib[1]));
    return 0;
}
