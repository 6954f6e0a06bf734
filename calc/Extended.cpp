// SPDX-License-Identifier: MIT
#include "Extended.h"

#include "internal/Arithmetic.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <limits>
#include <utility>

namespace eolica {
namespace {

constexpr std::uint64_t kIntegerBit = Extended::kIntegerBit;
constexpr std::int32_t kBias = Extended::kBias;

using internal::MultiplyWide;
using internal::RoundAndPack;
using internal::U128;

U128 Sum(const U128& a, const U128& b, bool& carry) {
    U128 r;
    r.lo = a.lo + b.lo;
    const std::uint64_t c = r.lo < a.lo ? 1 : 0;
    r.hi = a.hi + b.hi + c;
    carry = r.hi < a.hi || (r.hi == a.hi && c != 0);
    return r;
}

U128 Difference(const U128& a, const U128& b) {  // needs a >= b
    U128 r;
    r.lo = a.lo - b.lo;
    r.hi = a.hi - b.hi - (a.lo < b.lo ? 1 : 0);
    return r;
}

U128 ShiftLeft(const U128& a, int n) {
    assert(n >= 0 && n < 128);
    if (n == 0) return a;
    if (n >= 64) return U128{a.lo << (n - 64), 0};
    return U128{(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}

// Shifts right by n >= 0 bits; every bit shifted out is OR-ed into bit 0, so
// that the result still tells "exactly half" from "more than half".
U128 ShiftRightJam(const U128& a, std::int64_t n) {
    if (n <= 0) return a;
    if (n < 64) {
        const std::uint64_t lost = a.lo << (64 - n);
        return U128{a.hi >> n, (a.hi << (64 - n)) | (a.lo >> n) | (lost != 0 ? 1 : 0)};
    }
    if (n == 64) return U128{0, a.hi | (a.lo != 0 ? 1 : 0)};
    if (n < 128) {
        const std::uint64_t lost = (a.hi << (128 - n)) | a.lo;
        return U128{0, (a.hi >> (n - 64)) | (lost != 0 ? 1 : 0)};
    }
    return U128{0, (a.hi | a.lo) != 0 ? std::uint64_t{1} : 0};
}

// floor((high × 2^64 + low) / divisor) and its remainder, for a divisor
// with its top bit set and high < divisor, so that the quotient fits 64
// bits. Two steps of schoolbook division in 32-bit digits: each quotient
// digit is estimated from the divisor's top digit and corrected at most
// twice. Exact, with 64-bit integer operations only.
std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder) {
    assert((divisor & kIntegerBit) != 0 && high < divisor);
    constexpr std::uint64_t kDigitBase = std::uint64_t{1} << 32;
    constexpr std::uint64_t kDigitMask = kDigitBase - 1;
    const std::uint64_t d1 = divisor >> 32, d0 = divisor & kDigitMask;
    const std::uint64_t n1 = low >> 32, n0 = low & kDigitMask;

    std::uint64_t q1 = high / d1;
    std::uint64_t estimate = high - q1 * d1;  // below d1: fits 32 bits
    while (q1 >= kDigitBase || q1 * d0 > ((estimate << 32) | n1)) {
        --q1;
        estimate += d1;
        if (estimate >= kDigitBase) break;
    }
    // Wraps modulo 2^64; the true value is below the divisor.
    const std::uint64_t partial = ((high << 32) | n1) - q1 * divisor;

    std::uint64_t q0 = partial / d1;
    estimate = partial - q0 * d1;
    while (q0 >= kDigitBase || q0 * d0 > ((estimate << 32) | n0)) {
        --q0;
        estimate += d1;
        if (estimate >= kDigitBase) break;
    }
    remainder = ((partial << 32) | n0) - q0 * divisor;
    return (q1 << 32) | q0;
}

int LeadingZeros(const U128& a) {
    return a.hi != 0 ? std::countl_zero(a.hi) : 64 + std::countl_zero(a.lo);
}

// A finite non-zero value as sign, exponent and a significand with its top
// bit set: the value is significand × 2^(exponent - 16383 - 63). Subnormals
// come out with exponents below 1.
struct Unpacked {
    bool negative;
    std::int32_t exponent;
    std::uint64_t significand;
};

Unpacked Unpack(const Extended& x) {
    assert(x.IsFinite() && x.significand != 0);
    // A subnormal's exponent field 0 weighs as 1.
    std::int32_t exponent = x.exponent == 0 ? 1 : x.exponent;
    const int shift = std::countl_zero(x.significand);
    exponent -= shift;
    return Unpacked{x.negative, exponent, x.significand << shift};
}

// The x87 "indefinite" value, answer to operations with no meaningful result.
constexpr Extended kDefaultNaN{true, Extended::kMaxExponent, 0xC000000000000000ULL};

Extended Quiet(Extended x) {
    x.significand |= 0xC000000000000000ULL;
    return x;
}

// Of two operands at least one of which is a NaN, the NaN that is the result.
Extended PropagateNaN(const Extended& a, const Extended& b) {
    if (a.IsNaN() && b.IsNaN()) {
        const std::uint64_t ma = a.significand << 1, mb = b.significand << 1;
        if (ma != mb) return Quiet(ma > mb ? a : b);
        return Quiet(a.negative ? b : a);
    }
    return Quiet(a.IsNaN() ? a : b);
}

}  // namespace

namespace internal {

Extended RoundAndPackTiny(bool negative, std::int64_t exponent, std::uint64_t sig, std::uint64_t extra) {
    assert((sig & kIntegerBit) != 0 || (sig == 0 && extra == 0));
    if (sig == 0 && extra == 0) return Extended(negative, 0, 0);
    // Below the normal range: the subnormal precision keeps 64 - (1 -
    // exponent) bits, the rest joins extra (jammed into its last bit).
    const U128 shifted = ShiftRightJam(U128{sig, extra}, 1 - exponent);
    Extended r = RoundTail(negative, 0, shifted.hi, shifted.lo);
    // A subnormal that rounded up to the smallest normal value.
    if ((r.significand & kIntegerBit) != 0) r.exponent = 1;
    return r;
}

void ThrowOverflow() { throw EOverflow(); }

}  // namespace internal

Extended Extended::FromInteger(std::int64_t value) {
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    Extended x = FromUnsigned(magnitude);
    x.negative = value < 0;
    return x;
}

Extended internal::MultiplySpecial(const Extended& a, const Extended& b) {
    const bool negative = a.negative != b.negative;
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsInfinity() || b.IsInfinity()) {
        if (a.IsZero() || b.IsZero()) return kDefaultNaN;
        return Extended::Infinity(negative);
    }
    if (a.IsZero() || b.IsZero()) return Extended(negative, 0, 0);
    const Unpacked ua = Unpack(a), ub = Unpack(b);
    return MultiplySignificands(negative, std::int64_t{ua.exponent} + ub.exponent - kBias + 1, ua.significand,
                                ub.significand);
}

Extended Multiply(const Extended& a, const Extended& b) { return internal::MultiplyInline(a, b); }

Extended Divide(const Extended& a, const Extended& b) {
    const bool negative = a.negative != b.negative;
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsInfinity()) return b.IsInfinity() ? kDefaultNaN : Extended::Infinity(negative);
    if (b.IsInfinity()) return Extended(negative, 0, 0);
    if (b.IsZero()) return a.IsZero() ? kDefaultNaN : Extended::Infinity(negative);
    if (a.IsZero()) return Extended(negative, 0, 0);
    const Unpacked ua = Unpack(a), ub = Unpack(b);
    // q = floor(sa × 2^65 / sb), 65 or 66 bits, in three parts: its top
    // bit (sa >= sb), the next 64 bits from one wide division of the
    // remainder, which stays below sb, and the last bit from one more
    // long-division step.
    std::uint64_t remainder = ua.significand;
    const std::uint64_t divisor = ub.significand;
    const std::uint64_t top = remainder >= divisor ? 1 : 0;
    if (top != 0) remainder -= divisor;
    const std::uint64_t middle = DivideWide(remainder, 0, divisor, remainder);
    const bool carry = (remainder & kIntegerBit) != 0;
    remainder <<= 1;
    std::uint64_t last = 0;
    if (carry || remainder >= divisor) {
        remainder -= divisor;
        last = 1;
    }
    const U128 quotient{(top << 1) | (middle >> 63), (middle << 1) | last};
    const std::uint64_t sticky = remainder != 0 ? 1 : 0;  // below every quotient bit
    // sa / sb lies in (1/2, 2): 66 bits when it is 1 or more.
    std::int64_t exponent = std::int64_t{ua.exponent} - ub.exponent + kBias;
    int shift = 2;
    if ((quotient.hi & 2) == 0) {
        shift = 1;
        --exponent;
    }
    const std::uint64_t sig = (quotient.hi << (64 - shift)) | (quotient.lo >> shift);
    const std::uint64_t extra = (quotient.lo << (64 - shift)) | sticky;
    return RoundAndPack(negative, exponent, sig, extra);
}

Extended Add(const Extended& a, const Extended& b) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsInfinity() || b.IsInfinity()) {
        if (a.IsInfinity() && b.IsInfinity() && a.negative != b.negative) return kDefaultNaN;
        return a.IsInfinity() ? a : b;
    }
    if (a.IsZero() && b.IsZero()) return Extended(a.negative && b.negative, 0, 0);
    if (a.IsZero()) return RoundAndPack(b.negative, Unpack(b).exponent, Unpack(b).significand, 0);
    if (b.IsZero()) return RoundAndPack(a.negative, Unpack(a).exponent, Unpack(a).significand, 0);
    Unpacked big = Unpack(a), small = Unpack(b);
    if (big.exponent < small.exponent ||
        (big.exponent == small.exponent && big.significand < small.significand)) {
        std::swap(big, small);
    }
    const U128 x{big.significand, 0};
    // When the shift drops bits, the difference below cancels at most one
    // bit, so the sticky bit stays far below the rounding position.
    const U128 y = ShiftRightJam(U128{small.significand, 0}, std::int64_t{big.exponent} - small.exponent);
    std::int64_t exponent = big.exponent;
    if (big.negative == small.negative) {
        bool carry = false;
        U128 sum = Sum(x, y, carry);
        if (carry) {
            sum = ShiftRightJam(sum, 1);
            sum.hi |= kIntegerBit;
            ++exponent;
        }
        return RoundAndPack(big.negative, exponent, sum.hi, sum.lo);
    }
    U128 difference = Difference(x, y);
    if (difference.hi == 0 && difference.lo == 0) return Extended();  // x - x is +0
    const int shift = LeadingZeros(difference);
    difference = ShiftLeft(difference, shift);
    return RoundAndPack(big.negative, exponent - shift, difference.hi, difference.lo);
}

Extended RoundToInteger(const Extended& x) {
    if (x.IsNaN()) return Quiet(x);
    if (x.IsInfinity() || x.IsZero()) return x;
    const Unpacked u = Unpack(x);
    const std::int32_t unbiased = u.exponent - kBias;
    if (unbiased >= 63) return x;
    if (unbiased < -1) return Extended(x.negative, 0, 0);
    Extended r = Extended::FromUnsigned(
        internal::RoundedInteger(Extended(false, static_cast<std::uint16_t>(u.exponent), u.significand)));
    r.negative = x.negative;
    return r;
}

std::uint64_t ToUnsigned(const Extended& x) {
    if (x.IsNaN() || x.IsZero() || x.negative) return 0;
    if (x.IsInfinity()) return std::numeric_limits<std::uint64_t>::max();
    const Unpacked u = Unpack(x);
    const std::int32_t unbiased = u.exponent - kBias;
    if (unbiased < 0) return 0;
    if (unbiased >= 64) return std::numeric_limits<std::uint64_t>::max();
    return u.significand >> (63 - unbiased);
}

namespace {

// -1, 0 or 1 for a < b, a == b, a > b; both operands ordered (not NaN).
int Compare(const Extended& a, const Extended& b) {
    if (a.IsZero() && b.IsZero()) return 0;
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    const int sign = a.negative ? -1 : 1;
    if (a.IsZero()) return -sign;
    if (b.IsZero()) return sign;
    if (a.IsInfinity() || b.IsInfinity()) {
        if (a.IsInfinity() && b.IsInfinity()) return 0;
        return a.IsInfinity() ? sign : -sign;
    }
    const Unpacked ua = Unpack(a), ub = Unpack(b);
    if (ua.exponent != ub.exponent) return ua.exponent < ub.exponent ? -sign : sign;
    if (ua.significand != ub.significand) return ua.significand < ub.significand ? -sign : sign;
    return 0;
}

}  // namespace

bool Less(const Extended& a, const Extended& b) {
    return !a.IsNaN() && !b.IsNaN() && Compare(a, b) < 0;
}

bool Equal(const Extended& a, const Extended& b) {
    return !a.IsNaN() && !b.IsNaN() && Compare(a, b) == 0;
}

}  // namespace eolica
