// SPDX-License-Identifier: MIT
// The 6-byte storage real of the calculation's working values: an exponent
// byte biased by 129 (0 means zero), 39 fraction bits with an implicit
// leading 1, and a sign bit. No infinities, NaNs, subnormals or -0.
#pragma once

#include <array>
#include <cstdint>

#include "Extended.h"

namespace eolica {

/// Six bytes in storage order: byte 0 the biased exponent; byte 1 fraction
/// bits 0-7; bytes 2-5 a little-endian word with fraction bits 8-38 in its
/// bits 0-30 and the sign in bit 31.
///
/// Example: 1.0 is 81 00 00 00 00 00, -1.0 is 81 00 00 00 00 80,
/// 10.0 is 84 00 00 00 00 20.
struct SixByteReal {
    std::array<std::uint8_t, 6> bytes{};

    friend bool operator==(const SixByteReal&, const SixByteReal&) = default;
};

/// The extended value a SixByteReal holds. Exact; cannot fail.
/// Example: ToExtended(80 00 00 00 00 00) is 0.5.
Extended ToExtended(const SixByteReal& r);

/// x narrowed to a SixByteReal: the significand is rounded to 40 bits by
/// adding the highest discarded bit (halves go away from zero); values below
/// 2^-128 after rounding, of either sign, become zero. Throws EOverflow
/// when the rounded value is 2^127 or more in magnitude, or x is not finite.
/// Example: FromExtended(1 + 2^-40) is 1 + 2^-39; FromExtended(-2^-200) is 0.
SixByteReal FromExtended(const Extended& x);

/// The value x takes when stored and read back, ToExtended(FromExtended(x)),
/// without the bytes in between; throws EOverflow exactly when FromExtended
/// does. Example: RoundToStored(1 + 2^-40) is 1 + 2^-39; RoundToStored(-0)
/// is +0.
Extended RoundToStored(Extended x);

}  // namespace eolica
