// SPDX-License-Identifier: MIT
// Software extended arithmetic: rounding, the subnormal range, overflow and
// the decimal scaling, on operands whose exact results are known.
#include "Extended.h"
#include "internal/PowersOfTen.h"
#include "Exact.h"
#include "ExtendedBits.h"
#include "HostX87.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace eolica {
namespace {

using internal::PowerOfTen;
using internal::PowerOfTenBy32;
using internal::PowerOfTenBy512;
using internal::ScaleByPowerOfTen;

// The format stores its leading 1 explicitly, so a normal significand has this bit set. With
// nothing below it, the value is a power of two, fixed by the exponent field alone.
constexpr std::uint64_t kTop = Extended::kIntegerBit;
// With exponent field e this is the last value before the next power of two: adding one place
// carries out of the significand and raises the exponent.
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

Extended Int(std::int64_t v) { return Extended::FromInteger(v); }
// Valid for e from -16382 to 16383, the exponents of normal numbers; Pow2(-1), for example, has
// field 0x3FFE. A lower e would not give a subnormal, because the significand is always kTop and
// the cast to 16 bits would wrap a negative field.
Extended Pow2(int e, bool negative = false) {
    return Extended(negative, static_cast<std::uint16_t>(Extended::kBias + e), kTop);
}
// The largest finite value, (2^64 - 1) × 2^16320. Field 0x7FFF, one higher, is kept for infinities
// and NaNs.
const Extended kMax{false, 0x7FFE, kAllOnes};
const Extended kMinNormal{false, 1, kTop};
// Field 0 uses the same scale as field 1, so one place is 2^(1 - 16383 - 63) = 2^-16445. That
// shared scale lets kTop - 1 in field 0 plus this value become exactly kMinNormal.
const Extended kMinSubnormal{false, 0, 1};

TEST(ExtendedIntegers, AreExactAcrossTheWholeRange) {
    EXPECT_SAME_BITS(Extended(false, 0x4003, 0xC000000000000000ULL), Int(24));
    EXPECT_SAME_BITS(Extended(true, 0x3FFF, kTop), Int(-1));
    // The magnitude 2^63 does not fit in a positive int64_t, so the conversion has to get it
    // without overflowing on negation. The field is 16383 + 63 = 0x403E.
    EXPECT_SAME_BITS(Extended(true, 0x403E, kTop), Int(INT64_MIN));
    EXPECT_SAME_BITS(Extended(false, 0x403E, kAllOnes), Extended::FromUnsigned(UINT64_MAX));
    EXPECT_SAME_BITS(Extended(), Int(0));
}

TEST(ExtendedDivision, GivesTheNearestValueToTheSystemsConstants) {
    // The two constants of the wind calculation are exactly these quotients.
    EXPECT_SAME_BITS(Extended(false, 0x3FFD, 0x8E38E38E38E38E39ULL), Divide(Int(5), Int(18)));
    // 1/2000 lies just above 2^-11 = 1/2048, hence the field 16383 - 11 = 0x3FF4.
    EXPECT_SAME_BITS(Extended(false, 0x3FF4, 0x83126E978D4FDF3BULL), Divide(Int(1), Int(2000)));
    // The binary digits of 1/10 repeat as 1100. What is cut off after 64 bits starts with 1100
    // again, more than half a place, so the last hex digit goes up from C to D.
    EXPECT_SAME_BITS(Extended(false, 0x3FFB, 0xCCCCCCCCCCCCCCCDULL), Divide(Int(1), Int(10)));
    // The sign plays no part in rounding to nearest: the repeating A pattern is cut above half a
    // place and its magnitude goes up to ...AB. 2/3 below has the same significand, one exponent
    // higher.
    EXPECT_SAME_BITS(Extended(true, 0x3FFD, 0xAAAAAAAAAAAAAAABULL), Divide(Int(-1), Int(3)));
    EXPECT_SAME_BITS(Extended(false, 0x3FFE, 0xAAAAAAAAAAAAAAABULL), Divide(Int(2), Int(3)));
}

// One row for a two-operand operation. The expected value is compared by its bits, so +0 and -0
// count as different results.
struct BinaryCase {
    const char* name;
    Extended a, b, expected;
};

TEST(ExtendedAddition, RoundsToNearestWithTiesToEven) {
    // At 2^63 one place of the significand is worth 1, which is why adding 2^-1 makes a tie there.
    // In the carry row, (2 - 2^-63) + 2^-64 is also a tie; the all-ones significand is odd, so it
    // rounds up, overflows 64 bits and becomes 2. In the borrow row, 1 - 2^-64 is exact, because
    // places are half as wide just below 1.
    const BinaryCase cases[] = {
        // 2^63 + 0.5: a tie, the even neighbour is 2^63.
        {"tie down to even", Pow2(63), Pow2(-1), Pow2(63)},
        // (2^63 + 1) + 0.5: a tie, the even neighbour is 2^63 + 2.
        {"tie up to even", Extended(false, 0x403E, kTop | 1), Pow2(-1), Extended(false, 0x403E, kTop | 2)},
        // 2^63 + 0.5 + a tiny bit: above half, rounds up.
        {"above half", Pow2(63), Extended(false, 0x3FFE, kTop | 1), Extended(false, 0x403E, kTop | 1)},
        // A carry out of the significand moves the exponent.
        {"carry", Extended(false, 0x3FFF, kAllOnes), Pow2(-64), Pow2(1)},
        // Far apart: the small one only decides rounding.
        {"far apart", Pow2(0), Pow2(-1000), Pow2(0)},
        {"cancellation", Extended(false, 0x3FFF, kTop | 1), Extended(true, 0x3FFF, kTop), Pow2(-63)},
        {"borrow across one place", Pow2(0), Extended(true, 0x3FBF, kTop), Extended(false, 0x3FFE, kAllOnes)},
        // 1 - (2^-65 + 2^-128): shifted 65 places, the operand's last bit
        // leaves both words; it alone puts the difference below the half
        // between 1 - 2^-64 and 1. Without it, a tie, to the even 1.
        {"sticky bit of a long shift", Pow2(0), Extended(true, 0x3FBE, kTop | 1), Extended(false, 0x3FFE, kAllOnes)},
        {"sticky bit of a long shift, negative", Pow2(0, true), Extended(false, 0x3FBE, kTop | 1),
         Extended(true, 0x3FFE, kAllOnes)},
        {"long shift to an exact tie", Pow2(0), Extended(true, 0x3FBE, kTop), Pow2(0)},
        {"opposite zeros give +0", Extended(true, 0, 0), Extended(), Extended()},
        {"negative zeros give -0", Extended(true, 0, 0), Extended(true, 0, 0), Extended(true, 0, 0)},
        {"x - x gives +0", Int(-7), Int(7), Extended()},
        {"zero keeps the other operand", Extended(), Int(-3), Int(-3)},
        {"subnormals add exactly", kMinSubnormal, kMinSubnormal, Extended(false, 0, 2)},
        {"subnormal sum becomes normal", Extended(false, 0, kTop - 1), kMinSubnormal, kMinNormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME_BITS(c.expected, Add(c.a, c.b));
        // Addition must not depend on the order of its operands, so the swapped call also puts the
        // larger magnitude second and lets the smaller one be the first argument.
        EXPECT_SAME_BITS(c.expected, Add(c.b, c.a));
    }
}

TEST(ExtendedMultiplication, RoundsAndUnderflowsGradually) {
    // In the subnormal range the places have a fixed size, so fewer bits survive and the rounding
    // position moves. Half of 1 place is a tie between 0 and 1 and goes to 0; half of 3 places is
    // 1.5, a tie between 1 and 2, and goes to 2. Rounding first to 64 bits and then again to the
    // subnormal places could give another answer. A subnormal operand has leading zeros: 2^-16445
    // × 2^16000 must come out as a normalised 2^-445.
    const BinaryCase cases[] = {
        {"exact", Int(10), Int(10), Int(100)},
        {"signs", Int(-3), Int(7), Int(-21)},
        {"signed zero", Extended(), Int(-5), Extended(true, 0, 0)},
        // (2^64 - 1)^2 = 2^128 - 2^65 + 1: the low word is only 1, so it
        // rounds down to the top word.
        {"all ones squared", Extended(false, 0x3FFF, kAllOnes), Extended(false, 0x3FFF, kAllOnes),
         Extended(false, 0x4000, 0xFFFFFFFFFFFFFFFEULL)},
        // (1 + 2^-63)^2 = 1 + 2^-62 + 2^-126: the excess is far below half.
        {"small excess rounds down", Extended(false, 0x3FFF, kTop | 1), Extended(false, 0x3FFF, kTop | 1),
         Extended(false, 0x3FFF, kTop | 2)},
        // (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: exactly half a place, to even.
        {"tie to even", Extended(false, 0x3FFF, kTop | (1ULL << 31)), Extended(false, 0x3FFF, kTop | (1ULL << 31)),
         Extended(false, 0x3FFF, kTop | (1ULL << 32))},
        {"into the subnormal range", kMinNormal, Pow2(-1), Extended(false, 0, kTop >> 1)},
        {"smallest subnormal halved is a tie to 0", kMinSubnormal, Pow2(-1), Extended()},
        {"three halves of it round to two", Extended(false, 0, 3), Pow2(-1), Extended(false, 0, 2)},
        // (2^64 - 1) / 2 subnormal places: a tie, up to the even 2^63, which
        // is the smallest normal value (exponent field 1, not 0).
        {"rounds up out of the subnormal range", Extended(false, 1, kAllOnes), Pow2(-1), kMinNormal},
        {"below every subnormal", kMinNormal, kMinNormal, Extended()},
        {"negative underflow keeps its sign", kMinNormal, Extended(true, 1, kTop), Extended(true, 0, 0)},
        {"subnormal times large", kMinSubnormal, Pow2(16000), Pow2(-445)},
        {"largest finite", kMax, Pow2(0), kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME_BITS(c.expected, Multiply(c.a, c.b));
        EXPECT_SAME_BITS(c.expected, Multiply(c.b, c.a));
    }
}

TEST(ExtendedDivision, HandlesRangeEnds) {
    // In the row "quotient below one", 1 / (2 - 2^-63) equals 1/2 × (1 + 2^-64 + 2^-128 + ...).
    // The term 2^-64 is exactly half a place and the small remainder after it decides, so the
    // result rounds up to kTop | 1. Dropping the remainder would make it a tie and give kTop. In
    // the row "to subnormal", the quotient 2^-16384 is kTop >> 2 in field 0.
    const BinaryCase cases[] = {
        {"exact", Int(144), Int(12), Int(12)},
        {"to subnormal", kMinNormal, Int(4), Extended(false, 0, kTop >> 2)},
        {"rounds up out of the subnormal range", Extended(false, 1, kAllOnes), Int(2), kMinNormal},
        {"rounds up out of the subnormal range, negative", Extended(true, 1, kAllOnes), Int(2),
         Extended(true, 1, kTop)},
        {"smallest subnormal over 3", Extended(false, 0, 3), Int(3), kMinSubnormal},
        {"subnormal dividend", kMinSubnormal, kMinSubnormal, Pow2(0)},
        {"quotient below one", Int(1), Extended(false, 0x3FFF, kAllOnes), Extended(false, 0x3FFE, kTop | 1)},
        {"negative zero dividend", Extended(true, 0, 0), Int(3), Extended(true, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Division is not commutative, so the operands are taken only in the order written.
        EXPECT_SAME_BITS(c.expected, Divide(c.a, c.b));
    }
}

TEST(ExtendedOverflow, ThrowsTheFloatingPointOverflowError) {
    const struct {
        const char* name;
        // Add, Multiply and Divide share this signature, so one table can drive them through a
        // pointer.
        Extended (*operation)(const Extended&, const Extended&);
        Extended a, b;
    } cases[] = {
        {"twice the largest", Multiply, kMax, Int(2)},
        {"largest squared", Multiply, kMax, kMax},
        {"largest plus largest", Add, kMax, kMax},
        {"negative sum", Add, Negate(kMax), Negate(kMax)},
        {"largest over a half", Divide, kMax, Pow2(-1)},
        {"one over the smallest subnormal", Divide, Int(1), kMinSubnormal},
        // Half a place above the largest value is a tie that rounds up to
        // even, past the range.
        {"half a place above the largest", Add, kMax, Pow2(16383 - 64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The result is dropped on purpose: a call that returns at all goes on to the failure
            // below. Only EOverflow is caught here, so an exception of another type does not count
            // as the expected one.
            c.operation(c.a, c.b);
            ADD_FAILURE() << "no overflow";
        } catch (const EOverflow& e) {
            EXPECT_STREQ("Floating point overflow", e.what());
        }
    }
    // A quarter place rounds back down to the largest value.
    EXPECT_SAME_BITS(kMax, Add(kMax, Pow2(16383 - 65)));
}

// The ties go to the even neighbour on both sides: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. A
// negative value that rounds to zero keeps its sign, so -0.4 gives -0.
TEST(ExtendedRounding, ToIntegerTiesToEven) {
    const struct {
        Extended in, out;
    } cases[] = {
        {Divide(Int(5), Int(2)), Int(2)},      {Divide(Int(7), Int(2)), Int(4)},
        {Divide(Int(-5), Int(2)), Int(-2)},    {Divide(Int(1), Int(2)), Extended()},
        {Divide(Int(3), Int(4)), Int(1)},      {Divide(Int(-2), Int(5)), Extended(true, 0, 0)},
        {Divide(Int(11), Int(10)), Int(1)},    {Pow2(63), Pow2(63)},
        {Extended(false, 0x403D, kAllOnes), Pow2(63)},  // 2^63 - 0.5 rounds to even 2^63
        {kMinSubnormal, Extended()},
    };
    // The rows have no names; the bits of the input identify a failing one.
    for (const auto& c : cases) EXPECT_SAME_BITS(c.out, RoundToInteger(c.in)) << Bits(c.in);
}

// Values out of range go to the nearer end instead of throwing: -3 gives 0 and 2^64 gives
// UINT64_MAX. 2^64 - 1 is the last value converted exactly, and it needs the full significand.
TEST(ExtendedConversion, ToUnsignedTruncatesAndSaturates) {
    const struct {
        Extended in;
        std::uint64_t out;
    } cases[] = {
        {Int(-3), 0},
        {Divide(Int(25), Int(2)), 12},
        {Divide(Int(1), Int(3)), 0},
        {Extended::FromUnsigned(UINT64_MAX), UINT64_MAX},
        {Pow2(64), UINT64_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, ToUnsigned(c.in)) << Bits(c.in);
}

// The encoding is sign and magnitude, so for two negative values the order of the bit fields runs
// backwards: -2 has the larger exponent field but is below -1. The two zeros differ in their sign
// bit and still have to compare equal.
TEST(ExtendedComparison, OrdersValuesNumerically) {
    const struct {
        const char* name;
        Extended a, b;
        bool less, equal;
    } cases[] = {
        {"negative below positive", Int(-2), Int(1), true, false},
        {"negatives by magnitude", Int(-2), Int(-1), true, false},
        {"equal integers", Int(3), Int(3), false, true},
        {"subnormal below normal", kMinSubnormal, kMinNormal, true, false},
        {"negative subnormal below zero", Extended(true, 0, 5), Extended(), true, false},
        {"same exponent, smaller significand", Extended(false, 0x3FFF, kTop), Extended(false, 0x3FFF, kTop | 1),
         true, false},
        {"-0 equals +0", Extended(true, 0, 0), Extended(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.less, Less(c.a, c.b));
        // For a row with less set, the reverse comparison must be false; in the other rows the
        // left side already makes the condition false.
        EXPECT_FALSE(c.less && Less(c.b, c.a));
        EXPECT_EQ(c.equal, Equal(c.a, c.b));
        EXPECT_EQ(c.equal, Equal(c.b, c.a));
    }
}

// 10^n from the exact model, rounded once: the factors the scaling's
// tables must hold, found without them.
Extended ExactPowerOfTen(int n) { return oracle::RoundToExtended(oracle::Exact::PowerOfTen(n)).value; }
// One step of the scaling as the exact model rounds it.
Extended TimesExactly(const Extended& x, int n) { return oracle::ReferenceMultiply(x, ExactPowerOfTen(n)).value; }
// Two roundings happen here, first of 10^n and then of the quotient. The result can therefore
// differ in its last bit from x / 10^n rounded once, which is what a comparison with one step of
// the scaling needs.
Extended OverExactly(const Extended& x, int n) { return oracle::ReferenceDivide(x, ExactPowerOfTen(n)).value; }

// The expected calls follow the split n = r + 32·m + 512·h, for example 4931 = 3 + 320 + 4608. The
// nesting order matters, since every step rounds: the same factors applied in another order may
// end in different bits.
TEST(ExtendedScaling, AppliesUpToThreeFactorsInOrder) {
    // The expected values from the exact model: each factor 10^k rounded
    // once, each step rounded once, not from the tables and the arithmetic
    // that the scaling itself uses.
    // 10^-1 is a single division.
    EXPECT_SAME_BITS(OverExactly(Int(15), 1), ScaleByPowerOfTen(Int(15), -1));
    // 10^37 = 10^5 × 10^32, applied one after the other.
    EXPECT_SAME_BITS(TimesExactly(TimesExactly(Int(3), 5), 32), ScaleByPowerOfTen(Int(3), 37));
    // 10^-4931 = 10^-3 / 10^(32·10) / 10^(512·9).
    EXPECT_SAME_BITS(OverExactly(OverExactly(OverExactly(Int(7), 3), 320), 4608), ScaleByPowerOfTen(Int(7), -4931));
    // 10^512 alone: the factor 10^0 is exact and the middle factor is skipped.
    EXPECT_SAME_BITS(ExactPowerOfTen(512), ScaleByPowerOfTen(Int(1), 512));
    // An exponent of 0 has to return the operand unchanged, without a rounding.
    EXPECT_SAME_BITS(Int(1), ScaleByPowerOfTen(Int(1), 0));
    // The largest finite value is about 1.19 × 10^4932, so 10^4932 still fits and twice that does
    // not.
    EXPECT_THROW(ScaleByPowerOfTen(Int(2), 4932), EOverflow);
    // Underflow does not throw. The smallest subnormal is about 3.6 × 10^-4951, so 10^-5119 is far
    // below half of it and becomes +0.
    EXPECT_SAME_BITS(Extended(), ScaleByPowerOfTen(Int(1), -5119));
}

// Non-finite operands: the answers of the 80-bit format with invalid
// operations and division by zero masked. The calculation never makes
// these values; the table pins down what every operation gives them.
const Extended kInf = Extended::Infinity();
const Extended kNegInf = Extended::Infinity(true);
const Extended kNegZero{true, 0, 0};
// Bit 62, just below the integer bit, marks a NaN as quiet. The low bits are a payload, which
// differs between these constants so that a result shows which operand it came from.
const Extended kQuietNaN{false, 0x7FFF, 0xC000000000000001ULL};
const Extended kQuietNaNNegative{true, 0x7FFF, 0xC000000000000001ULL};
const Extended kQuietNaN2{false, 0x7FFF, 0xC000000000000002ULL};
const Extended kSignallingNaN{true, 0x7FFF, 0x8000000000000005ULL};
// Making a NaN quiet sets bit 62 and changes nothing else: 0x8...05 becomes 0xC...05, with the
// same sign and payload.
const Extended kSignallingNaNQuieted{true, 0x7FFF, 0xC000000000000005ULL};
const Extended kSignallingNaN9{false, 0x7FFF, 0x8000000000000009ULL};
// The answer to an invalid operation such as 0/0, when neither operand is a NaN: negative, quiet,
// with an empty payload.
const Extended kDefaultNaN{true, 0x7FFF, 0xC000000000000000ULL};

// The operation is stored as a value rather than a function pointer, so that the same row can run
// in software through Apply and on the host's unit through OnHardware.
struct NonFiniteCase {
    const char* name;
    Op op;
    Extended a, b, expected;
};

// With two NaNs the choice goes in steps: a quiet one wins over a signalling one, then the larger
// significand wins, then the positive sign. The winner is made quiet last, so signalling payloads
// 5 and 9 give 0xC...09. A NaN operand also takes precedence over an invalid operation. Infinite
// results here are returned, not thrown as EOverflow, even for a finite number over zero; their
// sign in products and quotients is negative when the operands' signs differ.
const NonFiniteCase kNonFiniteCases[] = {
    {"NaN times number", Op::kMultiply, kQuietNaN, Int(3), kQuietNaN},
    {"number times signalling NaN: made quiet", Op::kMultiply, Int(3), kSignallingNaN, kSignallingNaNQuieted},
    {"quiet NaN before signalling NaN", Op::kMultiply, kSignallingNaN, kQuietNaN, kQuietNaN},
    {"quiet NaN before signalling NaN, swapped", Op::kMultiply, kQuietNaN, kSignallingNaN, kQuietNaN},
    {"of two quiet NaNs the larger significand", Op::kMultiply, kQuietNaN, kQuietNaN2, kQuietNaN2},
    {"of two signalling NaNs the larger significand", Op::kMultiply, kSignallingNaN, kSignallingNaN9,
     Extended(false, 0x7FFF, 0xC000000000000009ULL)},
    {"equal significands: the positive NaN", Op::kMultiply, kQuietNaNNegative, kQuietNaN, kQuietNaN},
    {"NaN before an invalid operation", Op::kMultiply, kSignallingNaN, kInf, kSignallingNaNQuieted},
    {"infinity times zero is invalid", Op::kMultiply, kInf, Extended(), kDefaultNaN},
    {"negative zero times infinity is invalid", Op::kMultiply, kNegZero, kNegInf, kDefaultNaN},
    {"infinity times negative number", Op::kMultiply, kInf, Int(-2), kNegInf},
    {"negative infinity squared", Op::kMultiply, kNegInf, kNegInf, kInf},
    {"largest finite times infinity", Op::kMultiply, Extended(false, 0x7FFE, kAllOnes), kNegInf, kNegInf},

    {"number over zero", Op::kDivide, Int(3), Extended(), kInf},
    {"number over negative zero", Op::kDivide, Int(3), kNegZero, kNegInf},
    {"negative number over zero", Op::kDivide, Int(-2), Extended(), kNegInf},
    {"subnormal over zero", Op::kDivide, kMinSubnormal, kNegZero, kNegInf},
    {"zero over zero is invalid", Op::kDivide, Extended(), Extended(), kDefaultNaN},
    {"negative zero over zero is invalid", Op::kDivide, kNegZero, Extended(), kDefaultNaN},
    {"infinity over infinity is invalid", Op::kDivide, kNegInf, kInf, kDefaultNaN},
    {"infinity over number", Op::kDivide, kInf, Int(-2), kNegInf},
    {"infinity over zero", Op::kDivide, kInf, Extended(), kInf},
    {"negative infinity over negative zero", Op::kDivide, kNegInf, kNegZero, kInf},
    {"number over infinity", Op::kDivide, Int(3), kInf, Extended()},
    {"number over negative infinity", Op::kDivide, Int(3), kNegInf, kNegZero},
    {"zero over infinity", Op::kDivide, Extended(), kInf, Extended()},
    {"NaN over zero", Op::kDivide, kQuietNaN, Extended(), kQuietNaN},
    {"zero over signalling NaN", Op::kDivide, Extended(), kSignallingNaN, kSignallingNaNQuieted},

    {"infinities of opposite signs are invalid", Op::kAdd, kInf, kNegInf, kDefaultNaN},
    {"infinities of opposite signs are invalid, swapped", Op::kAdd, kNegInf, kInf, kDefaultNaN},
    {"infinity plus infinity", Op::kAdd, kInf, kInf, kInf},
    {"negative infinity plus number", Op::kAdd, kNegInf, Int(3), kNegInf},
    {"number plus infinity", Op::kAdd, Int(-2), kInf, kInf},
    {"infinity plus negative zero", Op::kAdd, kInf, kNegZero, kInf},
    {"largest finite plus infinity", Op::kAdd, Extended(false, 0x7FFE, kAllOnes), kInf, kInf},
    {"NaN plus infinity", Op::kAdd, kQuietNaN, kNegInf, kQuietNaN},
    {"signalling NaN plus number", Op::kAdd, kSignallingNaN, Int(3), kSignallingNaNQuieted},

    {"infinity stays", Op::kRoundToInteger, kInf, kInf, kInf},
    {"negative infinity stays", Op::kRoundToInteger, kNegInf, kNegInf, kNegInf},
    {"quiet NaN stays", Op::kRoundToInteger, kQuietNaN, kQuietNaN, kQuietNaN},
    {"signalling NaN is made quiet", Op::kRoundToInteger, kSignallingNaN, kSignallingNaN, kSignallingNaNQuieted},
    {"negative zero stays", Op::kRoundToInteger, kNegZero, kNegZero, kNegZero},
};

// Rounding takes one operand, so b is ignored for it; its rows in the table repeat a in that
// place.
Extended Apply(Op op, const Extended& a, const Extended& b) {
    switch (op) {
        case Op::kMultiply: return Multiply(a, b);
        case Op::kDivide: return Divide(a, b);
        case Op::kAdd: return Add(a, b);
        case Op::kRoundToInteger: return RoundToInteger(a);
    }
    // Reached only when op is none of the cases above; without it the function could run off its
    // end with no value to return.
    return Extended();
}

TEST(ExtendedNonFinite, FollowsTheFormatsMaskedExceptionAnswers) {
    for (const auto& c : kNonFiniteCases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME_BITS(c.expected, Apply(c.op, c.a, c.b));
        // Multiplication and addition give the same answer either way round.
        if (c.op == Op::kMultiply || c.op == Op::kAdd) {
            // Even the choice between two NaNs must not depend on their order. Division is left
            // out because swapping changes the question: 3 / 0 is infinite, while 0 / 3 is 0.
            EXPECT_SAME_BITS(c.expected, Apply(c.op, c.b, c.a));
        }
    }
}

// A NaN is unordered, so Less and Equal are both false whenever one is involved, even against
// itself. It follows that "not less and not equal" does not mean "greater", and code that tests
// that way has to deal with NaNs first.
TEST(ExtendedNonFinite, ComparesAndConvertsInfinitiesAndNaNs) {
    const Extended kMaxNegative{true, 0x7FFE, kAllOnes};
    const struct {
        const char* name;
        Extended a, b;
        bool less, equal;
    } cases[] = {
        {"-inf below the most negative finite", kNegInf, kMaxNegative, true, false},
        {"the largest finite below inf", kMax, kInf, true, false},
        {"-inf below inf", kNegInf, kInf, true, false},
        {"inf equals inf", kInf, kInf, false, true},
        {"-inf equals -inf", kNegInf, kNegInf, false, true},
        {"NaN below nothing", kQuietNaN, kInf, false, false},
        {"nothing below NaN", kNegInf, kQuietNaN, false, false},
        {"NaN unequal to itself", kQuietNaN, kQuietNaN, false, false},
        {"signalling NaN unequal to a number", kSignallingNaN, Int(3), false, false},
        {"-0 equals +0", kNegZero, Extended(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.less, Less(c.a, c.b));
        EXPECT_EQ(c.equal, Equal(c.a, c.b));
        EXPECT_EQ(c.equal, Equal(c.b, c.a));
    }
    // A NaN has no nearest end of the range to go to and is defined here to give 0. The infinities
    // saturate by sign, like finite values out of range.
    EXPECT_EQ(0u, ToUnsigned(kQuietNaN));
    EXPECT_EQ(0u, ToUnsigned(kNegInf));
    EXPECT_EQ(UINT64_MAX, ToUnsigned(kInf));
}

#if defined(EOLICA_HOST_HAS_X87)
// The host's 80-bit unit, with its default masked exceptions, gives the
// same bits for every case of the table.
TEST(ExtendedNonFinite, TableMatchesTheHostsX87Unit) {
    // The expected column is the one the software test uses, so a changed row has to satisfy both.
    // Rows run only in the order written here, without the swapped call.
    for (const auto& c : kNonFiniteCases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME_BITS(c.expected, OnHardware(c.op, c.a, c.b));
    }
}
#endif

}  // namespace
}  // namespace eolica
