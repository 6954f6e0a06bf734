// SPDX-License-Identifier: MIT
// One whole press of "calcola" without a window: Calculate, against the plain calculation with
// strtold, long double and snprintf delivering the same three texts.
#include <benchmark/benchmark.h>

#include <string>

#include "PairReporter.h"
#include "PlainCalculation.h"
#include "WindEnergy.h"

namespace {

// The plain side's window: the same texts in plain fields.
struct PlainWindow {
    std::string edit1, warning, edit2, edit3, edit4;
};

constexpr const char* kSpeeds[][2] = {
    {"36", "36"},
    {"72.5", "72.5"},
    {"1e2", "1e2"},
    {"blank-12.", " 12."},
    {"100.25", "100.25"},
};

void RegisterPressPairs() {
    for (const auto& [label, text] : kSpeeds) {
        const std::string speed = text;
        eolica::bench::RegisterPair(
            std::string("press/") + label,
            [speed](benchmark::State& state) {
                for (auto _ : state) {
                    const eolica::Calculation result = eolica::Calculate(speed);
                    benchmark::DoNotOptimize(result.year);
                }
            },
            [speed](benchmark::State& state) {
                PlainWindow window{speed, {}, {}, {}, {}};
                for (auto _ : state) {
                    benchmark::DoNotOptimize(window.edit1.data());
                    const eolica::bench::PlainResult r = eolica::bench::PlainCalculate(window.edit1.c_str());
                    if (r.malformed) {
                        window.warning = eolica::WarningText(eolica::Outcome::kMalformed);
                        continue;
                    }
                    window.edit2 = r.power;
                    window.edit3 = r.energyDay;
                    window.edit4 = r.energyYear;
                    benchmark::DoNotOptimize(window.edit4.data());
                }
            });
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterPressPairs();
    return eolica::bench::RunWithPairTable(argc, argv);
}
