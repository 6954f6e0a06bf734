// SPDX-License-Identifier: MIT
// Shared by the sweep tests: which of a sweep's cases to walk, a
// structured, deterministic set of 39-bit fraction patterns for SixByteReal
// values, and the storage bytes of a value from its parts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

/// Which of a sweep's cases to walk, from its command line: `SWEEP [N]`
/// walks one N-th of them, picked by a fixed hash of each case's number, so
/// that the cases walked spread over every part of the sweep instead of
/// stopping at its first N-th; no N, or 1, walks every case. Emulated test runs pass a
/// larger N so that a sweep fits their time. Anything but a positive count
/// stops the program with its usage.
class SweepSample {
public:
    SweepSample(int argc, char** argv) {
        if (argc < 2) return;
        char* end = nullptr;
        const unsigned long n = argv[1][0] >= '0' && argv[1][0] <= '9' ? std::strtoul(argv[1], &end, 10) : 0;
        if (argc > 2 || n == 0 || *end != '\0') {
            std::fprintf(stderr, "usage: %s [N]: walks one N-th of the sweep's cases (default 1: all)\n", argv[0]);
            std::exit(2);
        }
        divisor_ = n;
    }

    /// Whether to walk the next case; call it once for each case, in order.
    bool Takes() {
        const std::uint64_t number = next_++;
        if (divisor_ == 1) return true;
        std::uint64_t state = number;
        return NextRandom(state) % divisor_ == 0;
    }

private:
    std::uint64_t divisor_ = 1;
    std::uint64_t next_ = 0;
};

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
