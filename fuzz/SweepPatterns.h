// SPDX-License-Identifier: MIT
// Shared by the sweep tests: a structured, deterministic set of 39-bit
// fraction patterns for SixByteReal values, and the storage bytes of a
// value from its parts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eolica::fuzz {

inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;

/// A fixed pseudo-random sequence, the same on every machine.
inline std::uint64_t NextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

/// About `count` fractions: zero, all ones, every single bit, every run of
/// low ones and of high ones, every single bit cleared, alternating bits,
/// and pseudo-random patterns for the rest.
inline std::vector<std::uint64_t> FractionPatterns(std::size_t count) {
    std::vector<std::uint64_t> f{0, kFractionMask, 0x5555555555ULL & kFractionMask, 0x2AAAAAAAAAULL};
    for (int k = 0; k < 39; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << k;
        f.push_back(bit);
        f.push_back(bit - 1);
        f.push_back(kFractionMask ^ bit);
        f.push_back(kFractionMask & ~(bit - 1));
    }
    std::uint64_t state = 20260101;
    while (f.size() < count) f.push_back(NextRandom(state) & kFractionMask);
    return f;
}

/// The storage bytes of exponent byte e, the sign and a 39-bit fraction.
inline std::array<std::uint8_t, 6> StoredBytes(unsigned e, bool negative, std::uint64_t fraction) {
    const std::uint64_t word = (fraction & kFractionMask) | (std::uint64_t{negative} << 39);
    std::array<std::uint8_t, 6> b{};
    b[0] = static_cast<std::uint8_t>(e);
    for (std::size_t i = 1; i < 6; ++i) b[i] = static_cast<std::uint8_t>(word >> (8 * (i - 1)));
    return b;
}

}  // namespace eolica::fuzz
