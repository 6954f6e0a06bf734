// SPDX-License-Identifier: MIT
#include "PairReporter.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <ostream>
#include <string_view>

namespace eolica::bench {
namespace {

// Gathers the times of paired benchmarks as the library reports them and prints them as one
// Markdown table at the end. ReportRuns files each run in pairs_ under its name without the
// suffix, and Finalize turns that map into rows, so it has to run after the last report. The two
// suffixes must stay equal to those RegisterPair appends, or no run is matched.
constexpr std::string_view kOurs = "/ours";
constexpr std::string_view kBaseline = "/baseline";

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test comes first: for a shorter text the subtraction would wrap and substr would
    // throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The library gives the time in the run's own unit, so 1.5 in microseconds becomes 1500.
double ToNanoseconds(const benchmark::BenchmarkReporter::Run& run) {
    double t = run.GetAdjustedRealTime();
    switch (run.time_unit) {
        case benchmark::kSecond: t *= 1e9; break;
        case benchmark::kMillisecond: t *= 1e6; break;
        case benchmark::kMicrosecond: t *= 1e3; break;
        case benchmark::kNanosecond: break;
    }
    return t;
}

}  // namespace

PairReporter::PairReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

void PairReporter::ReportRuns(const std::vector<Run>& reports) {
    benchmark::ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
        if (run.error_occurred) continue;
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        const bool median = aggregate && run.aggregate_name == "median";
        const bool fastest = aggregate && run.aggregate_name == "fastest";
        if (aggregate && !median && !fastest) continue;
        const std::string& name = run.run_name.function_name;
        const bool ours = EndsWith(name, kOurs);
        if (!ours && !EndsWith(name, kBaseline)) continue;
        const std::string pair = name.substr(0, name.size() - (ours ? kOurs : kBaseline).size());
        // The map sorts by name, so the family index of the side seen first is kept to restore
        // registration order.
        if (!pairs_.contains(pair)) pairs_[pair].order = run.family_index;
        Side& side = ours ? pairs_[pair].ours : pairs_[pair].baseline;
        if (fastest) {
            side.fastest = ToNanoseconds(run);
            continue;
        }
        // A median, once seen, wins over the single repetitions.
        if (side.fromMedian && !median) continue;
        // Without a median, each repetition overwrites the one before it.
        side.nanoseconds = ToNanoseconds(run);
        side.fromMedian = median;
    }
}

void PairReporter::Finalize() {
    benchmark::ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\n| pair | ours (ns) | baseline (ns) | ratio | fastest ours (ns) | fastest baseline (ns) | ratio |\n"
           "|---|---:|---:|---:|---:|---:|---:|\n";
    std::vector<std::pair<std::int64_t, std::string>> order;
    for (const auto& [name, pair] : pairs_) order.emplace_back(pair.order, name);
    std::sort(order.begin(), order.end());
    for (const auto& [index, name] : order) {
        const Pair& p = pairs_.at(name);
        // A side still at -1 was never measured, for instance when a filter left it out, so the
        // pair has no ratio.
        if (p.ours.nanoseconds < 0 || p.baseline.nanoseconds < 0) continue;
        char line[256];
        std::snprintf(line, sizeof line, "| %s | %.1f | %.1f | %.2f |", name.c_str(), p.ours.nanoseconds,
                      p.baseline.nanoseconds, p.ours.nanoseconds / p.baseline.nanoseconds);
        out << line;
        if (p.ours.fastest > 0 && p.baseline.fastest > 0) {
            std::snprintf(line, sizeof line, " %.1f | %.1f | %.2f |", p.ours.fastest, p.baseline.fastest,
                          p.ours.fastest / p.baseline.fastest);
            out << line;
        } else {
            // Three empty cells keep the row at seven columns when there were no repetitions.
            out << " | | |";
        }
        out << "\n";
    }
    out.flush();
}

int RunWithPairTable(int argc, char** argv) {
    // Initialize removes the flags it knows from argv, so what remains afterwards is unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace eolica::bench
