// SPDX-License-Identifier: MIT
// Exact values and exact rounding, the references the tests and fuzz
// targets check the calculation against. Every value here is a rational
// held as big integers; nothing is computed in the arithmetic under test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "BigUnsigned.h"
#include "Extended.h"
#include "SixByteReal.h"

namespace eolica::oracle {

/// (-1)^negative × numerator / denominator × 2^twoExponent, exactly. The
/// power of two is kept apart so that the extended range costs nothing.
/// Zero has numerator 0 (its sign is kept but takes no part in order).
///
/// Example: Exact::Integer(3) / Exact::Integer(4) is 0.75.
struct Exact {
    bool negative = false;
    BigUnsigned numerator;
    BigUnsigned denominator = BigUnsigned(1);
    std::int64_t twoExponent = 0;

    static Exact Integer(const BigUnsigned& magnitude, bool negative = false);
    /// 10^n exactly, for any integer n. Example: PowerOfTen(-2) is 1/100.
    static Exact PowerOfTen(int n);
    /// 2^n exactly.
    static Exact PowerOfTwo(std::int64_t n);

    bool IsZero() const { return numerator.IsZero(); }
};

Exact operator*(const Exact& a, const Exact& b);
/// b not zero.
Exact operator/(const Exact& a, const Exact& b);
Exact operator+(const Exact& a, const Exact& b);
Exact operator-(const Exact& a, const Exact& b);
Exact Negated(Exact a);
Exact Magnitude(Exact a);
/// Numeric order: -1, 0 or 1; +0 and -0 are equal.
int Compare(const Exact& a, const Exact& b);
inline bool operator<(const Exact& a, const Exact& b) { return Compare(a, b) < 0; }
inline bool operator<=(const Exact& a, const Exact& b) { return Compare(a, b) <= 0; }

/// Whether |value - reference| <= relative × |reference| + absolute.
/// Example: 1.001 is within 1/1000 of 1 (relative 1/1000, absolute 0).
bool WithinBound(const Exact& value, const Exact& reference, const Exact& relative, const Exact& absolute);

/// The largest finite extended magnitude, (2^64 - 1) × 2^(16384 - 64).
Exact LargestExtended();

/// The value of a finite extended pattern, every significand bit weighed
/// by its place: significand × 2^(max(exponent, 1) - 16383 - 63). Nothing
/// for infinities and NaNs. Example: {false, 0x3FFF, 0xC000000000000000}
/// is 1.5.
std::optional<Exact> ValueOf(const Extended& x);
/// The value six stored bytes denote: zero for exponent byte 0, else
/// ±(1 + fraction / 2^39) × 2^(byte 0 - 129). Example: 84 00 00 00 00 20
/// is 10.
Exact ValueOf(const SixByteReal& r);

enum class Rounding {
    kNearestEven,          ///< halves to the even neighbour
    kNearestAwayFromZero,  ///< halves away from zero
};

/// A magnitude rounded to a binary precision: significand × 2^quantum,
/// significand below 2^precision; significand 0 when it rounded to zero.
struct Binary {
    std::uint64_t significand = 0;
    std::int64_t quantum = 0;
};

/// |x| rounded to `precision` bits (at most 64) with quanta no smaller
/// than 2^minQuantum (pass a very negative minQuantum for no limit).
/// Example: 1 + 2^-40 at 40 bits, halves away, is 2^39 + 1 quanta of 2^-39.
Binary RoundToBinary(const Exact& x, int precision, std::int64_t minQuantum, Rounding rounding);

/// A value rounded to the extended format, or the overflow.
struct ExtendedOrOverflow {
    bool overflow = false;
    Extended value;
};

/// x rounded to nearest, ties to even, at 64 bits; below the normal range
/// with the subnormal quantum 2^-16445, zero keeping x's sign; overflow
/// when the rounded magnitude is 2^16384 or more.
/// Example: RoundToExtended(1/10) is {false, 0x3FFB, 0xCCCCCCCCCCCCCCCD}.
ExtendedOrOverflow RoundToExtended(const Exact& x);

/// A value rounded to the 6-byte storage format, or the overflow.
struct StoredOrOverflow {
    bool overflow = false;
    SixByteReal value;
};

/// x rounded to a 40-bit significand, halves away from zero, with no limit
/// on the exponent; then zero (six zero bytes, for either sign) below
/// 2^-128, the overflow from 2^127 on.
/// Example: RoundToSixByteReal(1 + 2^-40) is 1 + 2^-39.
StoredOrOverflow RoundToSixByteReal(const Exact& x);

/// The reference arithmetic on finite extended operands: the exact result
/// rounded once by RoundToExtended. A zero product or quotient takes the
/// sign of the operands' signs combined; an exact zero sum is +0 unless
/// both operands are -0. Divide needs b not zero.
/// Example: ReferenceDivide(1, 10) is {false, 0x3FFB, 0xCCCCCCCCCCCCCCCD}.
ExtendedOrOverflow ReferenceMultiply(const Extended& a, const Extended& b);
ExtendedOrOverflow ReferenceDivide(const Extended& a, const Extended& b);
ExtendedOrOverflow ReferenceAdd(const Extended& a, const Extended& b);

/// |x| rounded to an integer. Example: 2.5 ties to even gives 2.
BigUnsigned RoundToInteger(const Exact& x, Rounding rounding);

/// The exact decimal expansion of a value whose denominator is a power of
/// two (every extended and stored value): "-" when negative and not zero,
/// the integer digits, and "." with every fraction digit when there are
/// any. Example: -2^-3 gives "-0.125"; 10 gives "10".
std::string DecimalExpansion(const Exact& x);

/// The value of a decimal number text: an optional "-", digits with an
/// optional "." and more digits, an optional exponent "E" followed by a
/// sign and digits. Nothing for other texts.
/// Example: " 1.6E+0036" with its blank removed gives 16 × 10^35.
std::optional<Exact> ValueOfDecimal(std::string text);

}  // namespace eolica::oracle
