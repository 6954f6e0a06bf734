// SPDX-License-Identifier: MIT
// A sweep of the write_fixed properties over a structured part of the
// SixByteReal space: every exponent byte 0..255, both signs, about 4000
// fraction patterns (see SweepPatterns.h), each with 2 decimals and with
// one more count taken in turn from 0, 1, 5, 17, 40 and 216, plus requests
// of 217 and -1 now and then. The whole space (2^48 patterns times 217
// decimal counts) is far too big to walk; the write_fixed fuzzer covers the
// rest by picking patterns and counts from its inputs. Then every biased
// extended exponent 0..32767, both signs, with a pseudo-random significand
// (unnormal when its top bit is clear) and 2 decimals, against the steps.
// With an argument N, one N-th of these patterns (see SweepSample).
#include <array>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "SweepPatterns.h"

int main(int argc, char** argv) {
    eolica::fuzz::SweepSample sample(argc, argv);
    const auto fractions = eolica::fuzz::FractionPatterns(4096);
    constexpr std::array<std::uint8_t, 8> kMoreDecimals{0, 1, 5, 17, 40, 216, 217, 1};
    std::size_t checked = 0;
    for (unsigned e = 0; e < 256; ++e) {
        for (const bool negative : {false, true}) {
            for (std::size_t i = 0; i < fractions.size(); ++i) {
                if (!sample.Takes()) continue;
                const auto b = eolica::fuzz::StoredBytes(e, negative, fractions[i]);
                // Bytes 6 and 7: the decimals, and whether they are negated.
                std::array<std::uint8_t, 8> input{b[0], b[1], b[2], b[3], b[4], b[5], 2, 0};
                LLVMFuzzerTestOneInput(input.data(), input.size());
                const std::size_t pick = (i + e) % kMoreDecimals.size();
                input[6] = kMoreDecimals[pick];
                input[7] = pick == kMoreDecimals.size() - 1 ? 1 : 0;  // the last one asks for -1
                LLVMFuzzerTestOneInput(input.data(), input.size());
                checked += 2;
            }
        }
    }
    std::uint64_t state = 120;
    for (unsigned e = 0; e < 0x8000; ++e) {
        for (const unsigned sign : {0u, 0x80u}) {
            const std::uint64_t significand = eolica::fuzz::NextRandom(state);
            if (!sample.Takes()) continue;
            std::array<std::uint8_t, 18> input{0, 0, 0, 0, 0, 0, 2, 0};
            input[8] = static_cast<std::uint8_t>(sign | (e >> 8));
            input[9] = static_cast<std::uint8_t>(e & 0xFF);
            for (std::size_t i = 0; i < 8; ++i) input[10 + i] = static_cast<std::uint8_t>(significand >> (56 - 8 * i));
            LLVMFuzzerTestOneInput(input.data(), input.size());
            ++checked;
        }
    }
    std::printf("%zu patterns and decimal counts checked, every property held\n", checked);
    return 0;
}
