// SPDX-License-Identifier: MIT
// The 80-bit double-extended number format and its arithmetic, in portable
// software: 1 sign bit, a 15-bit exponent biased by 16383 and a 64-bit
// significand with an explicit integer bit. Every operation gives the
// correctly rounded result at 64-bit precision, round to nearest, ties to
// even; results below the normal range become subnormal or zero silently;
// a finite result beyond the largest finite value throws EOverflow.
// There is no global state: the same bits on every processor and compiler.
//
// Infinities and NaNs never arise in the wind calculation, but every
// operation still gives them the IEEE 754 answers of the 80-bit format
// with the invalid-operation and division-by-zero exceptions masked:
// - a NaN operand gives a NaN, made quiet (bit 62 set); of two NaNs the one
//   with the larger significand (a quiet one before a signalling one), the
//   positive one when the significands are equal;
// - invalid operations (0 × inf, inf - inf, 0 / 0, inf / inf) give the
//   default NaN {true, 0x7FFF, 0xC000000000000000};
// - infinities multiply, divide and add with the usual signs; a non-zero
//   finite value divided by zero is an infinity with the quotient's sign,
//   and finite / inf is a zero with that sign;
// - comparisons with a NaN are false; ToUnsigned saturates.
// Encodings the x87 unit rejects as invalid (the integer bit clear with a
// non-zero exponent) are read as their fields say: finite ones at the value
// of their bits, the others as the infinity or NaN their fraction names.
#pragma once

#include <bit>
#include <cstdint>
#include <stdexcept>

namespace eolica {

/// The floating-point overflow error. Thrown by the arithmetic, by
/// FromExtended and by ReadNumber; its message is kMessage, which is also
/// the message every front end shows for an overflowing press.
class EOverflow : public std::runtime_error {
public:
    /// The error's message (ASCII, so the same in every encoding).
    static constexpr char kMessage[] = "Floating point overflow";
    EOverflow() : std::runtime_error(kMessage) {}
};

/// An 80-bit extended value, stored as its three fields.
///
/// Example: 1.0 is {false, 0x3FFF, 0x8000000000000000};
/// 5/18 rounded to nearest is {false, 0x3FFD, 0x8E38E38E38E38E39}.
struct Extended {
    static constexpr std::uint16_t kBias = 16383;
    static constexpr std::uint16_t kMaxExponent = 0x7FFF;  // infinities and NaNs
    static constexpr std::uint64_t kIntegerBit = 0x8000000000000000ULL;

    bool negative = false;
    std::uint16_t exponent = 0;     // biased, 0..0x7FFF
    std::uint64_t significand = 0;  // explicit integer bit in bit 63

    /// +0.
    constexpr Extended() = default;
    constexpr Extended(bool neg, std::uint16_t exp, std::uint64_t sig)
        : negative(neg), exponent(static_cast<std::uint16_t>(exp & 0x7FFF)), significand(sig) {}

    /// The value of an integer, exact for every 64-bit integer.
    /// Example: FromInteger(24) is {false, 0x4003, 0xC000000000000000}.
    static Extended FromInteger(std::int64_t value);
    /// The value of an unsigned integer, exact for every one.
    /// Example: FromUnsigned(10) is {false, 0x4002, 0xA000000000000000}.
    static constexpr Extended FromUnsigned(std::uint64_t value) {
        if (value == 0) return Extended();
        const int shift = std::countl_zero(value);
        return Extended(false, static_cast<std::uint16_t>(kBias + 63 - shift), value << shift);
    }
    static constexpr Extended Infinity(bool neg = false) {
        return Extended(neg, kMaxExponent, kIntegerBit);
    }

    /// The sign bit and exponent as the top 16 bits of the 80-bit pattern.
    constexpr std::uint16_t SignAndExponent() const {
        return static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent);
    }

    constexpr bool IsZero() const { return significand == 0 && exponent != kMaxExponent; }
    constexpr bool IsFinite() const { return exponent != kMaxExponent; }
    constexpr bool IsInfinity() const {
        return exponent == kMaxExponent && (significand << 1) == 0;
    }
    constexpr bool IsNaN() const {
        return exponent == kMaxExponent && (significand << 1) != 0;
    }

    /// Same bits in all three fields.
    friend constexpr bool SameBits(const Extended& a, const Extended& b) {
        return a.negative == b.negative && a.exponent == b.exponent &&
               a.significand == b.significand;
    }
};

/// Changes the sign bit only: Negate(+0) is -0.
constexpr Extended Negate(Extended x) {
    x.negative = !x.negative;
    return x;
}

/// |x|: clears the sign bit.
constexpr Extended Abs(Extended x) {
    x.negative = false;
    return x;
}

/// a × b, correctly rounded. Throws EOverflow when the rounded result is
/// beyond the largest finite value. Example: 10 × 10 is exactly 100.
Extended Multiply(const Extended& a, const Extended& b);

/// a / b, correctly rounded. Throws EOverflow as Multiply does.
/// Example: 1 / 10 is {false, 0x3FFB, 0xCCCCCCCCCCCCCCCD}.
Extended Divide(const Extended& a, const Extended& b);

/// a + b, correctly rounded; an exact zero sum of opposite signs is +0.
/// Throws EOverflow as Multiply does. Example: 10 × 10 + 7 is 107.
Extended Add(const Extended& a, const Extended& b);

/// x rounded to an integral value, ties to even: 2.5 gives 2, 3.5 gives 4,
/// -0.4 gives -0. Infinities are returned unchanged, NaNs made quiet.
Extended RoundToInteger(const Extended& x);

/// The integer x holds, for an integral x with 0 <= x < 2^64 (as
/// RoundToInteger gives); other values give 0 (NaN) or saturate.
std::uint64_t ToUnsigned(const Extended& x);

/// Numeric order: -0 equals +0; a NaN is unordered (every comparison false).
bool Less(const Extended& a, const Extended& b);
bool Equal(const Extended& a, const Extended& b);

}  // namespace eolica
