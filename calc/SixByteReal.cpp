// SPDX-License-Identifier: MIT
#include "SixByteReal.h"

#include "internal/Arithmetic.h"

#include <cstdint>

namespace eolica {
namespace {

using internal::RoundForStorage;
using internal::Stored;
constexpr std::int32_t kExponentOffset = internal::kStoredExponentOffset;
constexpr int kFractionBits = internal::kStoredFractionBits;
constexpr std::uint64_t kFractionMask = internal::kStoredFractionMask;

}  // namespace

Extended ToExtended(const SixByteReal& r) {
    const auto& b = r.bytes;
    // A zero exponent byte means +0, whatever the other five bytes hold.
    if (b[0] == 0) return Extended();
    std::uint64_t fraction = b[1];
    // Byte 1 is the lowest and byte 5 lands in bits 32 to 39, its top bit being the sign; widening
    // to 64 bits must come before the shift. With b[5] = 0xA0 and bytes 1 to 4 zero, the value is
    // negative with significand 0xA000000000000000.
    for (int i = 2; i <= 5; ++i) fraction |= std::uint64_t{b[static_cast<std::size_t>(i)]} << (8 * (i - 1));
    const bool negative = (fraction >> kFractionBits) & 1;
    fraction &= kFractionMask;
    // Integer bit, 39 fraction bits, 24 zero bits.
    const std::uint64_t significand = Extended::kIntegerBit | (fraction << 24);
    return Extended(negative, static_cast<std::uint16_t>(b[0] + kExponentOffset), significand);
}

SixByteReal FromExtended(const Extended& x) {
    SixByteReal r;
    // An unnormal is rounded at the value its fields give.
    const Stored stored = RoundForStorage(internal::NormalizedForRounding(x));
    // Returning before the sign is merged means a negative x that rounds to zero does not pass on
    // its sign.
    if (stored.exponent == 0) return r;
    const std::uint64_t word = stored.fraction | (std::uint64_t{x.negative} << kFractionBits);
    r.bytes[0] = stored.exponent;
    // Lowest byte first, matching the order ToExtended reads.
    for (std::size_t i = 1; i <= 5; ++i) r.bytes[i] = static_cast<std::uint8_t>(word >> (8 * (i - 1)));
    return r;
}

Extended RoundToStored(Extended x) {
    return internal::RoundToStoredInline(internal::NormalizedForRounding(x));
}

}  // namespace eolica
