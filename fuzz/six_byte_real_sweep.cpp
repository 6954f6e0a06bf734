// SPDX-License-Identifier: MIT
// A sweep of the six_byte_real properties over structured parts of both
// spaces. Stored values: every exponent byte 0..255, both signs, about 4000
// fraction patterns (see SweepPatterns.h). Extended values: both signs,
// every biased exponent from 16250 to 16515 (zero, the whole storage range
// and overflow), a few far ones (0, 1, 16383, 32766, 32767), each with
// significands around the rounding bit, the carry out of 40 bits, unnormals
// and pseudo-random ones. The six_byte_real fuzzer covers the rest. With
// an argument N, one N-th of these inputs (see SweepSample).
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "FuzzSupport.h"
#include "SweepPatterns.h"

int main(int argc, char** argv) {
    eolica::fuzz::SweepSample sample(argc, argv);
    std::vector<std::uint64_t> significands{
        0,
        0x8000000000000000ULL,  // 1
        0x8000000000800000ULL,  // 1 + 2^-40: half way, rounds up
        0x80000000007FFFFFULL,  // just below half way
        0x8000000000FFFFFFULL,
        0xFFFFFFFFFF800000ULL,  // rounds up out of 40 bits
        0xFFFFFFFFFF7FFFFFULL,  // stays below
        0xFFFFFFFFFFFFFFFFULL,
        0x7FFFFFFFFF800000ULL,  // an unnormal: 1 - 2^-40 by its fields at exponent 16383
        0x0000000000800000ULL,
        0x0000000000000001ULL,
        0xC000000000000000ULL,
    };
    std::uint64_t state = 48;
    while (significands.size() < 40) significands.push_back(eolica::fuzz::NextRandom(state));
    std::vector<unsigned> exponents{0, 1, 2, 16383, 20000, 32766, 32767};
    for (unsigned e = 16250; e <= 16515; ++e) exponents.push_back(e);

    const auto fractions = eolica::fuzz::FractionPatterns(4096);
    std::size_t checked = 0;
    std::size_t next = 0;  // walks the stored patterns alongside the extended ones
    auto check = [&](std::uint16_t signAndExponent, std::uint64_t significand, const std::array<std::uint8_t, 6>& stored) {
        if (!sample.Takes()) return;
        std::array<std::uint8_t, 16> input{};
        input[0] = static_cast<std::uint8_t>(signAndExponent >> 8);
        input[1] = static_cast<std::uint8_t>(signAndExponent & 0xFF);
        for (std::size_t i = 0; i < 8; ++i) input[2 + i] = static_cast<std::uint8_t>(significand >> (56 - 8 * i));
        for (std::size_t i = 0; i < 6; ++i) input[10 + i] = stored[i];
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++checked;
    };
    for (unsigned e = 0; e < 256; ++e) {
        for (const bool negative : {false, true}) {
            for (const std::uint64_t f : fractions) {
                const std::uint64_t sig = significands[next++ % significands.size()];
                const auto signAndExponent = static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | (16254u + e));
                check(signAndExponent, sig, eolica::fuzz::StoredBytes(e, negative, f));
            }
        }
    }
    for (const unsigned e : exponents) {
        for (const bool negative : {false, true}) {
            for (const std::uint64_t sig : significands) {
                const auto signAndExponent = static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | e);
                check(signAndExponent, sig, eolica::fuzz::StoredBytes(129, negative, sig >> 24));
            }
        }
    }
    std::printf("%zu inputs checked, every property held\n", checked);
    return 0;
}
