// SPDX-License-Identifier: MIT
// The common case of the calculation's two steps, a product and the value
// its storage keeps, inline for a caller that chains them: Multiply and
// RoundToStored are these same functions called out of line. Also the
// rounding that every operation of the extended arithmetic ends in.
#pragma once

#include <bit>
#include <cstdint>

#include "Extended.h"
#include "internal/Inline.h"
#include "internal/Wide.h"

namespace eolica::internal {

/// Whether a significand `kept`, followed by the bits `rest` (the first one
/// worth half a unit in kept's last place), rounds up to nearest, ties to
/// even. The one rounding rule of the arithmetic: RoundAndPack and the
/// rounding to an integer both ask it.
/// Example: RoundsUp(1, 2^63) is true (a tie, to even); RoundsUp(2, 2^63) false.
constexpr bool RoundsUp(std::uint64_t kept, std::uint64_t rest) {
    constexpr std::uint64_t kHalf = Extended::kIntegerBit;
    return rest > kHalf || (rest == kHalf && (kept & 1) != 0);
}

/// Throws EOverflow; out of line, so that inline callers stay small.
[[noreturn]] void ThrowOverflow();

/// The tail of RoundAndPack: sig rounded by extra, a carry out of it taken
/// into the exponent, and the overflow past the largest finite value.
EOLICA_INLINE Extended RoundTail(bool negative, std::int64_t exponent, std::uint64_t sig, std::uint64_t extra) {
    if (RoundsUp(sig, extra) && ++sig == 0) {
        sig = Extended::kIntegerBit;
        ++exponent;
    }
    if (exponent >= Extended::kMaxExponent) ThrowOverflow();
    return Extended(negative, static_cast<std::uint16_t>(exponent), sig);
}

/// RoundAndPack for a zero or a result below the normal range: shifted to
/// the subnormal precision, then the same RoundTail. Out of line.
Extended RoundAndPackTiny(bool negative, std::int64_t exponent, std::uint64_t sig, std::uint64_t extra);

/// The one place that rounds a result of the arithmetic and detects its
/// overflow. The value is (sig + extra / 2^64) × 2^(exponent - 16383 - 63)
/// with the top bit of sig set (or sig and extra both zero); it is rounded
/// to nearest, ties to even, at 64 bits, or at the subnormal precision when
/// the exponent is below 1. Throws EOverflow past the largest finite value.
/// The common case, a normal result, is inline; the rest rejoins the same
/// tail out of line.
/// Example: (false, 16383, 2^63, 2^63) is 1 (a tie, kept even).
EOLICA_INLINE Extended RoundAndPack(bool negative, std::int64_t exponent, std::uint64_t sig, std::uint64_t extra) {
    if (exponent <= 0 || (sig & Extended::kIntegerBit) == 0) [[unlikely]] {
        return RoundAndPackTiny(negative, exponent, sig, extra);
    }
    return RoundTail(negative, exponent, sig, extra);
}

/// The integer nearest to a normal x (integer bit set, exponent field not
/// 0) with |x| < 2^64, ties to even, as RoundToInteger rounds it.
/// Example: RoundedInteger(2.5) is 2; RoundedInteger(3.5) is 4.
EOLICA_INLINE std::uint64_t RoundedInteger(const Extended& x) {
    const std::int32_t unbiased = std::int32_t{x.exponent} - Extended::kBias;
    if (unbiased < -1) return 0;
    if (unbiased >= 63) return x.significand;
    // 63 - unbiased fraction bits, 1 to 64: the integer part is the
    // significand shifted right by as many, in two steps so that no shift
    // reaches 64; the fraction is the rest, left-aligned.
    const std::uint64_t integer = (x.significand >> 1) >> (62 - unbiased);
    const std::uint64_t fraction = x.significand << (unbiased + 1);
    return integer + (RoundsUp(integer, fraction) ? 1 : 0);
}

/// The product of two significands with their top bits set, its sign and
/// its exponent before normalising (the sum of the operands' unbiased
/// exponents, plus 16383 + 1), rounded.
/// Example: (false, 16384, 2^63, 2^63) is 1.
EOLICA_INLINE Extended MultiplySignificands(bool negative, std::int64_t exponent, std::uint64_t sa,
                                           std::uint64_t sb) {
    // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
    U128 product = MultiplyWide(sa, sb);
    if ((product.hi & Extended::kIntegerBit) == 0) {
        product = U128{(product.hi << 1) | (product.lo >> 63), product.lo << 1};
        --exponent;
    }
    return RoundAndPack(negative, exponent, product.hi, product.lo);
}

/// The quotient of two significands with their top bits set, a by b, with
/// b's Reciprocal v, its sign and its exponent (the dividend's unbiased
/// exponent less the divisor's, plus 16383), rounded: one DivideWide of
/// a × 2^63 (a >= b) or a × 2^64 (a < b), whose quotient has its top bit
/// set, and the remainder against half of b for the rounding.
/// Example: (false, 16383, 2^63, 2^63, Reciprocal(2^63)) is 1.
EOLICA_INLINE Extended DivideSignificands(bool negative, std::int64_t exponent, std::uint64_t a, std::uint64_t b,
                                         std::uint64_t v) {
    const bool atLeast = a >= b;
    const QuotientRemainder qr = DivideWide(atLeast ? U128{a >> 1, a << 63} : U128{a, 0}, b, v);
    if (!atLeast) --exponent;
    // a × 2^63 / b >= 2^63 when a >= b, a × 2^64 / b > 2^63 when a < b:
    // both significands have their top bits set, so a > b / 2.
    EOLICA_ASSUME((qr.quotient >> 63) != 0);
    // Above or below half a unit in the last place, or exact: as the bits
    // after the quotient would tell RoundAndPack. Never exactly half: that
    // needs 2r = b, so that 2N = (2q + 1) × b for the dividend N = a × 2^63
    // or a × 2^64. With b = 2^k × m, m odd, the right side holds the factor
    // 2 exactly k times, k <= 63 since b < 2^64; the left side holds it at
    // least 64 times. So a quotient of two significands is never a tie.
    const std::uint64_t extra = qr.remainder > b - qr.remainder ? Extended::kIntegerBit | 1
                                                                : (qr.remainder != 0 ? 1 : 0);
    return RoundAndPack(negative, exponent, qr.quotient, extra);
}

/// Multiply for every pair but two normal operands: NaNs, infinities,
/// zeros, subnormal and unnormal encodings.
Extended MultiplySpecial(const Extended& a, const Extended& b);

/// Multiply, inline. Example: MultiplyInline(10, 10) is exactly 100.
EOLICA_INLINE Extended MultiplyInline(const Extended& a, const Extended& b) {
    // Two normal operands (integer bit set, exponent field 1..0x7FFE), the
    // calculation's every product, are already unpacked.
    if ((a.significand & b.significand & Extended::kIntegerBit) == 0 ||
        static_cast<std::uint16_t>(a.exponent - 1) >= Extended::kMaxExponent - 1 ||
        static_cast<std::uint16_t>(b.exponent - 1) >= Extended::kMaxExponent - 1) {
        return MultiplySpecial(a, b);
    }
    return MultiplySignificands(a.negative != b.negative,
                                std::int64_t{a.exponent} + b.exponent - Extended::kBias + 1, a.significand,
                                b.significand);
}

/// The extended exponent bias minus the six-byte real's bias: 16383 - 129.
inline constexpr std::int32_t kStoredExponentOffset = 16254;
/// The six-byte real's fraction bits, below its hidden integer bit.
inline constexpr int kStoredFractionBits = 39;
inline constexpr std::uint64_t kStoredFractionMask = (std::uint64_t{1} << kStoredFractionBits) - 1;

/// x rounded to the storage format's 40 significant bits: its exponent
/// byte (0 when x is too small and stores as zero) and its 39 fraction bits.
struct Stored {
    std::uint8_t exponent;
    std::uint64_t fraction;
};

/// A finite unnormal (exponent not 0, integer bit clear) in the form the
/// rounding takes, at the value its fields give: the significand shifted
/// up to its integer bit (subnormal if the exponent runs out first), a
/// zero significand a zero of its sign. Every other x is returned as it is.
/// Example: {+, 0x3FFF, 0x4000000000000000} (0.5 by its fields) gives
/// {+, 0x3FFE, 0x8000000000000000}.
constexpr Extended NormalizedForRounding(const Extended& x) {
    if (x.exponent == 0 || x.exponent == Extended::kMaxExponent || (x.significand & Extended::kIntegerBit) != 0) {
        return x;
    }
    if (x.significand == 0) return Extended(x.negative, 0, 0);
    const int shift = std::countl_zero(x.significand);
    if (shift < x.exponent) {
        return Extended(x.negative, static_cast<std::uint16_t>(x.exponent - shift), x.significand << shift);
    }
    return Extended(x.negative, 0, x.significand << (x.exponent - 1));
}

/// Half of the last kept place is added, so halves round away from zero.
/// Throws EOverflow when the rounded x is beyond the format's range. x has
/// its integer bit set or its exponent 0 (an unnormal goes through
/// NormalizedForRounding first).
/// Example: 1 + 2^-40 gives exponent 129 and fraction 1.
EOLICA_INLINE Stored RoundForStorage(const Extended& x) {
    std::uint64_t m40 = (x.significand >> 24) + ((x.significand >> 23) & 1);
    std::int32_t e = std::int32_t{x.exponent} - kStoredExponentOffset;
    if (m40 == (std::uint64_t{1} << 40)) {
        m40 = std::uint64_t{1} << 39;
        ++e;
    }
    if (e <= 0) return Stored{0, 0};
    if (e > 255) ThrowOverflow();
    return Stored{static_cast<std::uint8_t>(e), m40 & kStoredFractionMask};
}

/// RoundToStored, inline, for a result of the arithmetic or of the reader
/// (integer bit set, or exponent 0). Example: RoundToStoredInline(1 + 2^-40) is 1 + 2^-39.
EOLICA_INLINE Extended RoundToStoredInline(const Extended& x) {
    // ToExtended's significand: the integer bit, the 39 fraction bits kept,
    // 24 zero bits.
    const Stored stored = RoundForStorage(x);
    if (stored.exponent == 0) return Extended();
    return Extended(x.negative, static_cast<std::uint16_t>(stored.exponent + kStoredExponentOffset),
                    Extended::kIntegerBit | (stored.fraction << 24));
}

}  // namespace eolica::internal
