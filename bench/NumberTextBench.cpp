// SPDX-License-Identifier: MIT
// ReadNumber against strtold and WriteFixed(x, 2) against snprintf("%.2Lf"),
// case by case on the same texts and the same values, in one run; where
// fast_float is there, also ReadNumber against fast_float::from_chars
// (double) and WriteFixed(x, 2) against std::to_chars(double, fixed, 2).
#include <benchmark/benchmark.h>

#if EOLICA_BENCH_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HardwareExtended.h"
#include "NumberText.h"
#include "PairReporter.h"
#include "SixByteReal.h"

namespace {

using eolica::Extended;

// Typical speed texts, and two 20-digit mantissas.
constexpr const char* kReadTexts[][2] = {
    {"36", "36"},
    {"72.5", "72.5"},
    {"1e2", "1e2"},
    {"100.25", "100.25"},
    {"blank-12.", " 12."},
    {"20-digit-integer", "12345678901234567890"},
    {"20-digit-fraction", "1234567890.1234567890"},
};

// Values as the calculation writes them: read, then passed through the
// six-byte storage real.
Extended Stored(const char* text) {
    return eolica::ToExtended(eolica::FromExtended(eolica::ReadNumber(text).value));
}

constexpr const char* kWriteValues[][2] = {
    {"below-10", "3.14159"},
    {"1e5", "93878.6"},
    {"1e18", "1.23456789e18"},
    {"scientific-1e36", "1.6e36"},
};

// Our side of every read pair: ReadNumber on the text.
auto OursReading(const std::string& text) {
    return [text](benchmark::State& state) {
        std::string input = text;
        for (auto _ : state) {
            benchmark::DoNotOptimize(input.data());
            auto result = eolica::ReadNumber(input);
            benchmark::DoNotOptimize(result);
        }
    };
}

// Our side of every write pair: WriteFixed of the value with 2 decimals.
auto OursWriting(const Extended& value) {
    return [value](benchmark::State& state) {
        Extended x = value;
        for (auto _ : state) {
            benchmark::DoNotOptimize(x);
            std::string out = eolica::WriteFixed(x, 2);
            benchmark::DoNotOptimize(out.data());
        }
    };
}

void RegisterReadPairs() {
    for (const auto& [label, text] : kReadTexts) {
        const std::string copy = text;
        eolica::bench::RegisterPair(
            std::string("read/") + label,
            OursReading(copy),
            [copy](benchmark::State& state) {
                std::string input = copy;
                for (auto _ : state) {
                    benchmark::DoNotOptimize(input.data());
                    char* end = nullptr;
                    long double value = std::strtold(input.c_str(), &end);
                    benchmark::DoNotOptimize(value);
                    benchmark::DoNotOptimize(end);
                }
            });
    }
}

void RegisterWritePairs() {
    for (const auto& [label, text] : kWriteValues) {
        const Extended value = Stored(text);
        eolica::bench::RegisterPair(
            std::string("write/") + label,
            OursWriting(value),
            [value](benchmark::State& state) {
                long double x = eolica::bench::ToHardware(value);
                char out[64];
                for (auto _ : state) {
                    benchmark::DoNotOptimize(x);
                    const int n = std::snprintf(out, sizeof out, "%.2Lf", x);
                    benchmark::DoNotOptimize(n);
                    benchmark::DoNotOptimize(out);
                }
            });
    }
}

#if EOLICA_BENCH_FAST_FLOAT
// Our side of the pairs with std::to_chars, which writes into a buffer it
// keeps: WriteFixed of the value with 2 decimals into a string kept as well.
auto OursWritingInto(const Extended& value) {
    return [value](benchmark::State& state) {
        Extended x = value;
        std::string out;
        for (auto _ : state) {
            benchmark::DoNotOptimize(x);
            eolica::WriteFixed(x, 2, out);
            benchmark::DoNotOptimize(out.data());
        }
    };
}

// The fastest inexact conversions: the same texts read as doubles (after
// the leading blanks, which from_chars does not skip), the same values
// written from the nearest double.
void RegisterFastPairs() {
    for (const auto& [label, text] : kReadTexts) {
        const std::string copy = text;
        eolica::bench::RegisterPair(
            std::string("read-fast/") + label,
            OursReading(copy),
            [copy](benchmark::State& state) {
                std::string input = copy;
                for (auto _ : state) {
                    benchmark::DoNotOptimize(input.data());
                    const char* first = input.data();
                    const char* last = first + input.size();
                    while (first != last && *first == ' ') ++first;
                    double value = 0;
                    auto result = fast_float::from_chars(first, last, value);
                    benchmark::DoNotOptimize(value);
                    benchmark::DoNotOptimize(result);
                }
            });
    }
    for (const auto& [label, text] : kWriteValues) {
        const Extended value = Stored(text);
        eolica::bench::RegisterPair(
            std::string("write-fast/") + label,
            OursWritingInto(value),
            [value](benchmark::State& state) {
                double x = static_cast<double>(eolica::bench::ToHardware(value));
                char out[400];
                for (auto _ : state) {
                    benchmark::DoNotOptimize(x);
                    auto result = std::to_chars(out, out + sizeof out, x, std::chars_format::fixed, 2);
                    benchmark::DoNotOptimize(result);
                    benchmark::DoNotOptimize(out);
                }
            });
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    RegisterReadPairs();
    RegisterWritePairs();
#if EOLICA_BENCH_FAST_FLOAT
    RegisterFastPairs();
#endif
    return eolica::bench::RunWithPairTable(argc, argv);
}
