// SPDX-License-Identifier: MIT
// A sweep of the calculation properties over speed texts of many shapes:
// every integer speed from 0 to 2000 km/h and its negative, one-decimal
// speeds below 200, pseudo-random mantissas of 1 to 25 digits with
// exponents from -45 to 15 (stored as zero, tiny, ordinary, near the
// overflow of the power, day and year), and a few malformed texts around
// each. The calculation fuzzer covers the rest. With an argument N, one
// N-th of these texts (see SweepSample).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SweepPatterns.h"

namespace {

std::size_t checked = 0;
eolica::fuzz::SweepSample* sample = nullptr;

void Check(const std::string& text) {
    if (!sample->Takes()) return;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ++checked;
}

}  // namespace

int main(int argc, char** argv) {
    eolica::fuzz::SweepSample walked(argc, argv);
    sample = &walked;
    for (int v = 0; v <= 2000; ++v) {
        Check(std::to_string(v));
        Check(std::string("-").append(std::to_string(v)));
    }
    for (int v = 0; v < 2000; ++v) Check(std::to_string(v / 10) + "." + std::to_string(v % 10));
    std::uint64_t state = 1313;
    for (int i = 0; i < 40000; ++i) {
        const std::uint64_t r = eolica::fuzz::NextRandom(state);
        const auto digits = static_cast<std::size_t>(1 + r % 25);
        std::string mantissa;
        std::uint64_t more = eolica::fuzz::NextRandom(state);
        for (std::size_t d = 0; d < digits; ++d) {
            if (d % 19 == 18) more = eolica::fuzz::NextRandom(state);
            mantissa += static_cast<char>('0' + more % 10);
            more /= 10;
        }
        const int exponent = static_cast<int>((r >> 8) % 61) - 45;
        const std::string point = digits > 1 && (r & 0x10000) != 0 ? mantissa.substr(0, 1) + "." + mantissa.substr(1)
                                                                    : mantissa;
        const std::string text = ((r & 0x20000) != 0 ? "-" : "") + point + "e" + std::to_string(exponent);
        Check(text);
        if (i % 8 == 0) {
            Check(text + " ");
            Check(point + "x");
            Check(" " + text);
        }
    }
    std::printf("%zu speed texts checked, every property held\n", checked);
    return 0;
}
