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

// Does extended-precision arithmetic on integer significands: products, quotients, sums, rounding
// to an integer, conversion and ordering. The operations settle NaNs, infinities and zeros first,
// because Unpack takes finite non-zero values only. What remains is computed on significands with
// the top bit set, and the arithmetic results go through the rounding helpers, which build the
// packed value. No state is kept between calls.
constexpr std::uint64_t kIntegerBit = Extended::kIntegerBit;
constexpr std::int32_t kBias = Extended::kBias;

using internal::RoundAndPack;
using internal::U128;
using internal::ShiftRightJam;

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
    // Normalizing moves a subnormal's exponent below 1: significand 1 with field 0 gets shift 63,
    // exponent 1 - 63 = -62 and significand 2^63, the same value.
    exponent -= shift;
    return Unpacked{x.negative, exponent, x.significand << shift};
}

// The x87 "indefinite" value, answer to operations with no meaningful result.
constexpr Extended kDefaultNaN{true, Extended::kMaxExponent, 0xC000000000000000ULL};

// Sets the integer bit and the top fraction bit; the sign and the lower payload bits stay.
Extended Quiet(Extended x) {
    x.significand |= 0xC000000000000000ULL;
    return x;
}

// Of two operands at least one of which is a NaN, the NaN that is the result.
Extended PropagateNaN(const Extended& a, const Extended& b) {
    if (a.IsNaN() && b.IsNaN()) {
        // Shifting left drops the integer bit, so only the fractions are compared. The larger one
        // wins, and on a tie the positive NaN.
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
    // The bits are shifted into place first and rounded once, here, at the subnormal's own
    // precision.
    Extended r = RoundTail(negative, 0, shifted.hi, shifted.lo);
    // A subnormal that rounded up to the smallest normal value.
    if ((r.significand & kIntegerBit) != 0) r.exponent = 1;
    return r;
}

void ThrowOverflow() { throw EOverflow(); }

}  // namespace internal

Extended Extended::FromInteger(std::int64_t value) {
    // Negating in unsigned arithmetic keeps the smallest int64 defined: its magnitude is 2^63.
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
        // Infinity times zero has no meaningful value; this test must come before the infinity is
        // returned.
        if (a.IsZero() || b.IsZero()) return kDefaultNaN;
        return Extended::Infinity(negative);
    }
    if (a.IsZero() || b.IsZero()) return Extended(negative, 0, 0);
    const Unpacked ua = Unpack(a), ub = Unpack(b);
    // The + 1 fits a 128-bit product whose top bit is set. For 1 × 1 the exponent is 16384 and the
    // product 2^126, one place short of that, which normalizes to 16383.
    return MultiplySignificands(negative, std::int64_t{ua.exponent} + ub.exponent - kBias + 1, ua.significand,
                                ub.significand);
}

Extended Multiply(const Extended& a, const Extended& b) { return internal::MultiplyInline(a, b); }

Extended Divide(const Extended& a, const Extended& b) {
    const bool negative = a.negative != b.negative;
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsInfinity()) return b.IsInfinity() ? kDefaultNaN : Extended::Infinity(negative);
    if (b.IsInfinity()) return Extended(negative, 0, 0);
    // The dividend is finite here, so a zero divisor gives a signed infinity, or the indefinite
    // value for 0 / 0.
    if (b.IsZero()) return a.IsZero() ? kDefaultNaN : Extended::Infinity(negative);
    if (a.IsZero()) return Extended(negative, 0, 0);
    const Unpacked ua = Unpack(a), ub = Unpack(b);
    // For 1 / 3 the exponent is 16383 - 16384 + 16383 = 16382. The significands' ratio is 2/3,
    // below 1, so the normalized result has exponent 16381.
    return internal::DivideSignificands(negative, std::int64_t{ua.exponent} - ub.exponent + kBias, ua.significand,
                                        ub.significand, internal::Reciprocal(ub.significand));
}

Extended Add(const Extended& a, const Extended& b) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsInfinity() || b.IsInfinity()) {
        if (a.IsInfinity() && b.IsInfinity() && a.negative != b.negative) return kDefaultNaN;
        return a.IsInfinity() ? a : b;
    }
    // Two zeros sum to -0 only when both are negative.
    if (a.IsZero() && b.IsZero()) return Extended(a.negative && b.negative, 0, 0);
    // Unpack may have given a subnormal an exponent below 1, so the remaining operand has to be
    // packed again.
    if (a.IsZero()) return RoundAndPack(b.negative, Unpack(b).exponent, Unpack(b).significand, 0);
    if (b.IsZero()) return RoundAndPack(a.negative, Unpack(a).exponent, Unpack(a).significand, 0);
    Unpacked big = Unpack(a), small = Unpack(b);
    // Ordering by magnitude keeps the alignment shift and the later difference from going
    // negative, and makes big's sign the result's sign.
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
        U128 sum = internal::AddWide(x, y, carry);
        if (carry) {
            sum = ShiftRightJam(sum, 1);
            // The carry is the sum's lost top bit. For 1.5 + 1.5 the high word wraps to 0x8000...,
            // the shift makes it 0x4000..., and this bit gives 0xC000... with the exponent one
            // higher: 3.
            sum.hi |= kIntegerBit;
            ++exponent;
        }
        return RoundAndPack(big.negative, exponent, sum.hi, sum.lo);
    }
    U128 difference = internal::SubtractWide(x, y);
    if (difference.hi == 0 && difference.lo == 0) return Extended();  // x - x is +0
    // Cancelled leading bits are shifted out and taken off the exponent: 1.5 - 1.25 leaves
    // 0x2000..., shift 2, exponent 16381, which is 0.25.
    const int shift = internal::LeadingZerosWide(difference);
    difference = internal::ShiftLeftWide(difference, shift);
    return RoundAndPack(big.negative, exponent - shift, difference.hi, difference.lo);
}

Extended RoundToInteger(const Extended& x) {
    if (x.IsNaN()) return Quiet(x);
    if (x.IsInfinity() || x.IsZero()) return x;
    const Unpacked u = Unpack(x);
    const std::int32_t unbiased = u.exponent - kBias;
    // From 2^63 on, the lowest significand bit weighs at least 1, so the value is already an
    // integer.
    if (unbiased >= 63) return x;
    // Magnitudes below 0.5 become a signed zero; those from 0.5 up to 1 go on, since they may
    // round to 1.
    if (unbiased < -1) return Extended(x.negative, 0, 0);
    Extended r = Extended::FromUnsigned(
        internal::RoundedInteger(Extended(false, static_cast<std::uint16_t>(u.exponent), u.significand)));
    r.negative = x.negative;
    return r;
}

// Truncates toward zero and saturates: negative values, including minus infinity, and NaN give 0,
// and 2^64 or more gives the largest integer.
std::uint64_t ToUnsigned(const Extended& x) {
    if (x.IsNaN() || x.IsZero() || x.negative) return 0;
    if (x.IsInfinity()) return std::numeric_limits<std::uint64_t>::max();
    const Unpacked u = Unpack(x);
    const std::int32_t unbiased = u.exponent - kBias;
    if (unbiased < 0) return 0;
    if (unbiased >= 64) return std::numeric_limits<std::uint64_t>::max();
    // The tests above keep the shift within 0 to 63. For 2.5, unbiased is 1 and 0xA000... >> 62 is
    // 2.
    return u.significand >> (63 - unbiased);
}

namespace {

// -1, 0 or 1 for a < b, a == b, a > b; both operands ordered (not NaN).
int Compare(const Extended& a, const Extended& b) {
    // Must precede the sign test, so that +0 and -0 compare equal.
    if (a.IsZero() && b.IsZero()) return 0;
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    // Both signs agree from here on: magnitudes are compared, and sign reverses the answer for
    // negative values.
    const int sign = a.negative ? -1 : 1;
    if (a.IsZero()) return -sign;
    if (b.IsZero()) return sign;
    if (a.IsInfinity() || b.IsInfinity()) {
        if (a.IsInfinity() && b.IsInfinity()) return 0;
        return a.IsInfinity() ? sign : -sign;
    }
    // With both significands normalized, the exponent decides first, for subnormals too.
    const Unpacked ua = Unpack(a), ub = Unpack(b);
    if (ua.exponent != ub.exponent) return ua.exponent < ub.exponent ? -sign : sign;
    if (ua.significand != ub.significand) return ua.significand < ub.significand ? -sign : sign;
    return 0;
}

}  // namespace

// False when either operand is a NaN, so a false result does not mean a >= b.
bool Less(const Extended& a, const Extended& b) {
    return !a.IsNaN() && !b.IsNaN() && Compare(a, b) < 0;
}

bool Equal(const Extended& a, const Extended& b) {
    return !a.IsNaN() && !b.IsNaN() && Compare(a, b) == 0;
}

}  // namespace eolica
