// SPDX-License-Identifier: MIT
// A benchmark reporter that prints each measurement as usual and, at the
// end, a table of pairs: for every benchmark named "<pair>/ours" that has a
// partner "<pair>/baseline", the median time of each and their ratio, and
// the fastest repetition of each and theirs.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eolica::bench {

/// Registers the two sides of one comparison as "<pair>/ours" and
/// "<pair>/baseline", in that order. Both are callables taking a
/// benchmark::State& and following the benchmark library's contract (loop
/// over the state).
///
/// Example: RegisterPair("read/36", [](benchmark::State& s) { ... },
///                       [](benchmark::State& s) { ... });
template <class Ours, class Baseline>
void RegisterPair(const std::string& pair, Ours ours, Baseline baseline) {
    // With repetitions, each side also reports its fastest repetition.
    const auto fastest = [](const std::vector<double>& times) {
        return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
    };
    benchmark::RegisterBenchmark((pair + "/ours").c_str(), ours)->ComputeStatistics("fastest", fastest);
    benchmark::RegisterBenchmark((pair + "/baseline").c_str(), baseline)->ComputeStatistics("fastest", fastest);
}

/// The console reporter plus the pair table, in registration order. With
/// repetitions the table gives the "median" aggregate of each side and
/// their ratio, then the fastest repetition of each and theirs (on a
/// machine whose speed changes for stretches of a run, the medians of two
/// sides can come from different speeds; the fastest repetitions both come
/// from the full speed); without, the single run's time. Ratios are
/// ours / baseline, so below 1.0 means ours is faster.
///
/// Example: PairReporter r; benchmark::RunSpecifiedBenchmarks(&r);
/// ends with lines like "| read/36 | 21.3 | 30.1 | 0.71 | 20.9 | 29.5 | 0.71 |".
class PairReporter : public benchmark::ConsoleReporter {
public:
    PairReporter();
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    struct Side {
        double nanoseconds = -1;
        bool fromMedian = false;
        double fastest = -1;  // the fastest repetition, when repeated
    };
    struct Pair {
        Side ours, baseline;
        std::int64_t order = 0;  // the registration order of its first side
    };
    std::map<std::string, Pair> pairs_;
};

/// The whole program of a benchmark binary: parses the usual benchmark
/// flags, runs every registered benchmark through a PairReporter and
/// returns the process exit code.
///
/// Example: int main(int argc, char** argv) { return RunWithPairTable(argc, argv); }
int RunWithPairTable(int argc, char** argv);

}  // namespace eolica::bench
