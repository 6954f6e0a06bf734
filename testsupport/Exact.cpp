// SPDX-License-Identifier: MIT
#include "Exact.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace eolica::oracle {

namespace {

// The numerators of |a| and |b| brought over one denominator and one
// power of two, so that |a| < |b| exactly when left < right.
struct Aligned {
    // |a| is left / denominator × 2^twoExponent, and |b| is the same with right.
    BigUnsigned left, right, denominator;
    std::int64_t twoExponent;
};

// Taking the smaller exponent makes both shifts non-negative, so no bit is lost: 3 × 2^4 and 5 ×
// 2^1 become 24 and 5, both times 2^1. The shift grows with the distance between the exponents,
// which must fit an int.
Aligned Align(const Exact& a, const Exact& b) {
    Aligned out{a.numerator * b.denominator, b.numerator * a.denominator, a.denominator * b.denominator,
                std::min(a.twoExponent, b.twoExponent)};
    out.left <<= static_cast<int>(a.twoExponent - out.twoExponent);
    out.right <<= static_cast<int>(b.twoExponent - out.twoExponent);
    return out;
}

int CompareMagnitudes(const Exact& a, const Exact& b) {
    // Zero has to be settled first: its bit length is 0 but its exponent may be anything, so 0 ×
    // 2^100 would pass below for larger than 1.
    if (a.IsZero() || b.IsZero()) return (a.IsZero() ? 0 : 1) - (b.IsZero() ? 0 : 1);
    // Orders of magnitude first: a side with a longer scaled numerator by
    // at least one bit is the larger one, with no big shift needed.
    const BigUnsigned left = a.numerator * b.denominator, right = b.numerator * a.denominator;
    // Over the shared denominator, a side with length l lies from 2^(l-1) up to but not including
    // 2^l, so different lengths decide the order.
    const std::int64_t l = left.BitLength() + a.twoExponent, r = right.BitLength() + b.twoExponent;
    if (l != r) return l < r ? -1 : 1;
    // With equal lengths the exponents differ by no more than the numerators' lengths do, which
    // keeps the shift in Align small.
    const Aligned aligned = Align(a, b);
    const auto order = aligned.left <=> aligned.right;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

Exact Exact::Integer(const BigUnsigned& magnitude, bool negative) {
    Exact x;
    x.negative = negative;
    x.numerator = magnitude;
    return x;
}

Exact Exact::PowerOfTen(int n) {
    // 10^n = 5^n × 2^n: the power of two goes to the exponent.
    Exact x;
    if (n >= 0) {
        x.numerator = BigUnsigned::Power(5, n);
    } else {
        x.numerator = BigUnsigned(1);
        x.denominator = BigUnsigned::Power(5, -n);
    }
    // Right for either sign of n: 10^-2 is 1 / 25 × 2^-2.
    x.twoExponent = n;
    return x;
}

Exact Exact::PowerOfTwo(std::int64_t n) {
    Exact x = Integer(BigUnsigned(1));
    x.twoExponent = n;
    return x;
}

Exact operator*(const Exact& a, const Exact& b) {
    Exact x;
    // The signs combine for a zero product too; ReferenceMultiply relies on this for its signed
    // zeros.
    x.negative = a.negative != b.negative;
    // Common factors are not cancelled, so equal values can differ in their fields. Use Compare to
    // test them.
    x.numerator = a.numerator * b.numerator;
    x.denominator = a.denominator * b.denominator;
    x.twoExponent = a.twoExponent + b.twoExponent;
    return x;
}

Exact operator/(const Exact& a, const Exact& b) {
    Exact x;
    x.negative = a.negative != b.negative;
    x.numerator = a.numerator * b.denominator;
    x.denominator = a.denominator * b.numerator;
    x.twoExponent = a.twoExponent - b.twoExponent;
    return x;
}

Exact operator+(const Exact& a, const Exact& b) {
    // Returning the other operand unchanged avoids aligning to the exponent of a zero, which
    // carries no meaning.
    if (b.IsZero()) return a;
    if (a.IsZero()) return b;
    Aligned aligned = Align(a, b);
    Exact x;
    x.denominator = aligned.denominator;
    x.twoExponent = aligned.twoExponent;
    if (a.negative == b.negative) {
        x.negative = a.negative;
        x.numerator = aligned.left + aligned.right;
    } else if (aligned.left >= aligned.right) {
        x.negative = a.negative;
        x.numerator = aligned.left - aligned.right;
    } else {
        x.negative = b.negative;
        x.numerator = aligned.right - aligned.left;
    }
    return x;
}

Exact operator-(const Exact& a, const Exact& b) { return a + Negated(b); }

Exact Negated(Exact a) {
    a.negative = !a.negative;
    return a;
}

Exact Magnitude(Exact a) {
    a.negative = false;
    return a;
}

int Compare(const Exact& a, const Exact& b) {
    const bool aNegative = a.negative && !a.IsZero(), bNegative = b.negative && !b.IsZero();
    if (aNegative != bNegative) return aNegative ? -1 : 1;
    const int magnitudes = CompareMagnitudes(a, b);
    // Between two negative values the larger magnitude is the smaller number: for -3 and -2 the
    // magnitudes give 1 and the result is -1.
    return aNegative ? -magnitudes : magnitudes;
}

bool WithinBound(const Exact& value, const Exact& reference, const Exact& relative, const Exact& absolute) {
    return Compare(Magnitude(value - reference), relative * Magnitude(reference) + absolute) <= 0;
}

Exact LargestExtended() {
    Exact x = Exact::Integer(BigUnsigned(0xFFFFFFFFFFFFFFFFULL));
    x.twoExponent = 16384 - 64;
    return x;
}

std::optional<Exact> ValueOf(const Extended& x) {
    if (x.exponent == Extended::kMaxExponent) return std::nullopt;
    Exact v = Exact::Integer(BigUnsigned(x.significand), x.negative);
    // Exponents 0 and 1 share the quantum 2^-16445, so subnormals continue the scale of the
    // smallest normals. The integer bit is taken from the significand as stored, not implied.
    v.twoExponent = std::max<std::int64_t>(x.exponent, 1) - 16383 - 63;
    return v;
}

Exact ValueOf(const SixByteReal& r) {
    const auto& b = r.bytes;
    // An exponent byte of 0 makes the value +0, whatever the sign and fraction bits hold.
    if (b[0] == 0) return Exact();
    const std::uint64_t fraction = std::uint64_t{b[1]} | std::uint64_t{b[2]} << 8 | std::uint64_t{b[3]} << 16 |
                                   std::uint64_t{b[4]} << 24 | std::uint64_t{b[5] & 0x7Fu} << 32;
    // The leading 1 is not stored and is put back at bit 39. For 84 00 00 00 00 20 the fraction is
    // 2^37, so the significand is 1.25 × 2^39 and the value 1.25 × 2^(132 - 129) = 10.
    Exact v = Exact::Integer(BigUnsigned((std::uint64_t{1} << 39) | fraction), (b[5] & 0x80u) != 0);
    v.twoExponent = std::int64_t{b[0]} - 129 - 39;
    return v;
}

namespace {

// floor(n × 2^shift / d) and how the rest compares with one half:
// -1 below, 0 exactly, 1 above, or -2 when there is no rest.
struct Divided {
    BigUnsigned quotient;
    int rest;
};

Divided DivideScaled(const BigUnsigned& n, const BigUnsigned& d, std::int64_t shift) {
    BigUnsigned numerator = n, denominator = d;
    // A negative shift scales the denominator up instead of the numerator down, so no bits are
    // dropped before the division.
    if (shift >= 0) {
        numerator <<= static_cast<int>(shift);
    } else {
        denominator <<= static_cast<int>(-shift);
    }
    Divided out;
    BigUnsigned remainder;
    BigUnsigned::DivMod(numerator, denominator, out.quotient, remainder);
    if (remainder.IsZero()) {
        out.rest = -2;
    } else {
        // Doubling the remainder compares it with one half without a fraction: 7 / 2 leaves 1, and
        // 2 against 2 is a tie.
        const auto half = (remainder << 1) <=> denominator;
        out.rest = half < 0 ? -1 : (half > 0 ? 1 : 0);
    }
    return out;
}

bool RoundsUp(const Divided& d, Rounding rounding) {
    if (d.rest == 1) return true;
    if (d.rest != 0) return false;
    // Only ties get here. To even, an odd quotient goes up: 2.5 gives 2 and 3.5 gives 4.
    return rounding == Rounding::kNearestAwayFromZero || d.quotient.Bit(0);
}

}  // namespace

Binary RoundToBinary(const Exact& x, int precision, std::int64_t minQuantum, Rounding rounding) {
    Binary out;
    out.quantum = minQuantum;
    if (x.IsZero()) return out;
    // k = floor(log2(numerator / denominator)).
    std::int64_t k = x.numerator.BitLength() - x.denominator.BitLength();
    // The difference of the bit lengths is either k or one more: 4 / 5 has lengths 3 and 3, but
    // its log2 is below 0. The shift goes to the side where it is not negative.
    const bool below = k >= 0 ? x.numerator < (x.denominator << static_cast<int>(k))
                              : (x.numerator << static_cast<int>(-k)) < x.denominator;
    if (below) --k;
    // Chosen so that the quotient has exactly `precision` bits, unless minQuantum is larger and
    // leaves fewer. For 1/10 at 64 bits k is -4 and the quantum -67.
    out.quantum = std::max(k + x.twoExponent - (precision - 1), minQuantum);
    const Divided divided = DivideScaled(x.numerator, x.denominator, x.twoExponent - out.quantum);
    BigUnsigned significand = divided.quotient;
    if (RoundsUp(divided, rounding)) {
        significand += BigUnsigned(1);
        // Only a significand of all ones grows a bit, to 2^precision, so halving it is exact.
        if (significand.BitLength() > precision) {
            significand >>= 1;
            ++out.quantum;
        }
    }
    out.significand = significand.Low64();
    return out;
}

ExtendedOrOverflow RoundToExtended(const Exact& x) {
    ExtendedOrOverflow out;
    out.value = Extended(x.negative, 0, 0);
    const Binary b = RoundToBinary(x, 64, 1 - 16383 - 63, Rounding::kNearestEven);
    if (b.significand == 0) return out;
    // Bit 63 can be clear only when the smallest quantum held the precision down. A subnormal that
    // rounds up to 2^63 passes this test and gets exponent 1, the smallest normal.
    if ((b.significand & Extended::kIntegerBit) == 0) {
        out.value = Extended(x.negative, 0, b.significand);  // subnormal
        return out;
    }
    const std::int64_t exponent = b.quantum + 16383 + 63;
    // Tested after rounding, so a value that rounds up to 2^16384 counts as an overflow.
    if (exponent >= Extended::kMaxExponent) {
        out.overflow = true;
        return out;
    }
    out.value = Extended(x.negative, static_cast<std::uint16_t>(exponent), b.significand);
    return out;
}

StoredOrOverflow RoundToSixByteReal(const Exact& x) {
    StoredOrOverflow out;
    if (x.IsZero()) return out;
    // The limit is so low that it acts as none: x gets its full 40 bits first, and the range is
    // tested on the rounded value. A value just under 2^-128 can therefore still round up into
    // range.
    const Binary b = RoundToBinary(x, 40, std::numeric_limits<std::int64_t>::min() / 4,
                                   Rounding::kNearestAwayFromZero);
    // significand × 2^quantum = (significand / 2^39) × 2^(byte 0 - 129).
    const std::int64_t e = b.quantum + 39 + 129;
    if (e <= 0) return out;
    if (e > 255) {
        out.overflow = true;
        return out;
    }
    const std::uint64_t fraction = b.significand - (std::uint64_t{1} << 39);
    // The upper 31 fraction bits fill bits 0 to 30, which leaves bit 31 for the sign; the word is
    // then stored low byte first.
    const std::uint64_t word = (fraction >> 8) | (std::uint64_t{x.negative} << 31);
    out.value.bytes = {static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(fraction & 0xFF),
                       static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>((word >> 8) & 0xFF),
                       static_cast<std::uint8_t>((word >> 16) & 0xFF), static_cast<std::uint8_t>((word >> 24) & 0xFF)};
    return out;
}

// Both operands must be finite, since ValueOf has nothing to dereference for infinities and NaNs.
// The same holds for the two functions below.
ExtendedOrOverflow ReferenceMultiply(const Extended& a, const Extended& b) {
    return RoundToExtended(*ValueOf(a) * *ValueOf(b));
}

ExtendedOrOverflow ReferenceDivide(const Extended& a, const Extended& b) {
    return RoundToExtended(*ValueOf(a) / *ValueOf(b));
}

ExtendedOrOverflow ReferenceAdd(const Extended& a, const Extended& b) {
    Exact sum = *ValueOf(a) + *ValueOf(b);
    // The sum takes a zero's sign from one operand, so -3 + 3 would give -0. Here it becomes -0
    // only when both operands are negative.
    if (sum.IsZero()) sum.negative = a.negative && b.negative;
    return RoundToExtended(sum);
}

BigUnsigned RoundToInteger(const Exact& x, Rounding rounding) {
    const Divided divided = DivideScaled(x.numerator, x.denominator, x.twoExponent);
    BigUnsigned n = divided.quotient;
    if (RoundsUp(divided, rounding)) n += BigUnsigned(1);
    return n;
}

// Reads only the numerator and twoExponent, so x.denominator must be 1, as in the results of both
// ValueOf functions.
std::string DecimalExpansion(const Exact& x) {
    const std::string sign = x.negative && !x.IsZero() ? "-" : "";
    if (x.twoExponent >= 0) return sign + (x.numerator << static_cast<int>(x.twoExponent)).ToDecimal();
    // n / 2^k = n × 5^k / 10^k.
    const int k = static_cast<int>(-x.twoExponent);
    std::string digits = (x.numerator * BigUnsigned::Power(5, k)).ToDecimal();
    // Pads so that at least one integer digit remains: 1 × 2^-3 gives 125 with k = 3, then "0125",
    // split into "0" and "125".
    if (digits.size() <= static_cast<std::size_t>(k)) digits.insert(0, static_cast<std::size_t>(k) + 1 - digits.size(), '0');
    std::string integer = digits.substr(0, digits.size() - static_cast<std::size_t>(k));
    std::string fraction = digits.substr(integer.size());
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return sign + integer + (fraction.empty() ? "" : "." + fraction);
}

std::optional<Exact> ValueOfDecimal(std::string text) {
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative) ++pos;
    std::string digits;
    int scale = 0;
    bool point = false;
    for (; pos < text.size() && text[pos] != 'E'; ++pos) {
        const char c = text[pos];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            // Each digit after the point lowers the power of ten: 1.6E+0036 collects 16 with scale
            // -1, and the exponent makes it 35.
            if (point) --scale;
        } else {
            return std::nullopt;
        }
    }
    // Digits on one side of the point are enough, so "5." and ".5" pass while "." does not.
    if (digits.empty()) return std::nullopt;
    if (pos < text.size()) {
        ++pos;
        if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
        const bool exponentNegative = text[pos++] == '-';
        // At most six exponent digits, leading zeros included, so the int below cannot overflow.
        if (pos == text.size() || text.size() - pos > 6) return std::nullopt;
        int exponent = 0;
        for (; pos < text.size(); ++pos) {
            if (text[pos] < '0' || text[pos] > '9') return std::nullopt;
            exponent = exponent * 10 + (text[pos] - '0');
        }
        scale += exponentNegative ? -exponent : exponent;
    }
    Exact value = Exact::Integer(BigUnsigned::FromDecimal(digits), negative) * Exact::PowerOfTen(scale);
    value.negative = negative;
    return value;
}

}  // namespace eolica::oracle
