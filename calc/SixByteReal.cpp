// SPDX-License-Identifier: MIT
#include "SixByteReal.h"

#include <cstdint>

namespace eolica {
namespace {

// The extended exponent bias minus the six-byte bias: 16383 - 129.
constexpr std::int32_t kExponentOffset = 16254;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;

// x rounded to the storage format's 40 significant bits: its exponent byte
// (0 when x is too small and stores as zero) and its 39 fraction bits.
struct Stored {
    std::uint8_t exponent;
    std::uint64_t fraction;
};

// Half of the last kept place is added, so halves round away from zero.
// Throws EOverflow when the rounded x is beyond the format's range.
Stored RoundForStorage(const Extended& x) {
    std::uint64_t m40 = (x.significand >> 24) + ((x.significand >> 23) & 1);
    std::int32_t e = std::int32_t{x.exponent} - kExponentOffset;
    if (m40 == (std::uint64_t{1} << 40)) {
        m40 = std::uint64_t{1} << 39;
        ++e;
    }
    if (e <= 0) return Stored{0, 0};
    if (e > 255) throw EOverflow();
    return Stored{static_cast<std::uint8_t>(e), m40 & kFractionMask};
}

}  // namespace

Extended ToExtended(const SixByteReal& r) {
    const auto& b = r.bytes;
    if (b[0] == 0) return Extended();
    std::uint64_t fraction = b[1];
    for (int i = 2; i <= 5; ++i) fraction |= std::uint64_t{b[static_cast<std::size_t>(i)]} << (8 * (i - 1));
    const bool negative = (fraction >> kFractionBits) & 1;
    fraction &= kFractionMask;
    // Integer bit, 39 fraction bits, 24 zero bits.
    const std::uint64_t significand = Extended::kIntegerBit | (fraction << 24);
    return Extended(negative, static_cast<std::uint16_t>(b[0] + kExponentOffset), significand);
}

SixByteReal FromExtended(const Extended& x) {
    SixByteReal r;
    const Stored stored = RoundForStorage(x);
    if (stored.exponent == 0) return r;
    const std::uint64_t word = stored.fraction | (std::uint64_t{x.negative} << kFractionBits);
    r.bytes[0] = stored.exponent;
    for (std::size_t i = 1; i <= 5; ++i) r.bytes[i] = static_cast<std::uint8_t>(word >> (8 * (i - 1)));
    return r;
}

Extended RoundToStored(Extended x) {
    // ToExtended's significand: the integer bit, the 39 fraction bits kept,
    // 24 zero bits.
    const Stored stored = RoundForStorage(x);
    if (stored.exponent == 0) return Extended();
    return Extended(x.negative, static_cast<std::uint16_t>(stored.exponent + kExponentOffset),
                    Extended::kIntegerBit | (stored.fraction << 24));
}

}  // namespace eolica
