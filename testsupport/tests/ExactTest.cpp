// SPDX-License-Identifier: MIT
// The references themselves, on values known by heart: if they were wrong,
// every check built on them would be too.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "BigUnsigned.h"
#include "Exact.h"
#include "ExtendedBits.h"

namespace eolica::oracle {
namespace {

// Whole numbers wider than a machine word, where carries and borrows must cross words; the tests
// below build their operands on the same class. Results are compared as decimal text, so a
// leftover leading zero would fail too.
TEST(BigUnsigned, ArithmeticOnKnownValues) {
    EXPECT_EQ(BigUnsigned::Power(2, 64).ToDecimal(), "18446744073709551616");
    EXPECT_EQ((BigUnsigned::Power(10, 20) - BigUnsigned(1)).ToDecimal(), "99999999999999999999");
    EXPECT_EQ((BigUnsigned::Power(10, 20) - BigUnsigned(1)).BitLength(), 67);
    EXPECT_EQ(BigUnsigned::FromDecimal("0042").ToDecimal(), "42");
    EXPECT_EQ((BigUnsigned(0xFFFFFFFFFFFFFFFFULL) * BigUnsigned(0xFFFFFFFFFFFFFFFFULL)).ToDecimal(),
              "340282366920938463426481119284349108225");
    EXPECT_EQ((BigUnsigned(1) << 100 >> 99).ToDecimal(), "2");
    // Evaluated from left to right: 2^96 cancels, and the high part of the sum has to vanish from
    // the result.
    EXPECT_EQ((BigUnsigned::Power(2, 96) + BigUnsigned(5) - BigUnsigned::Power(2, 96)).ToDecimal(), "5");
    BigUnsigned q, r;
    BigUnsigned::DivMod(BigUnsigned::Power(10, 30) + BigUnsigned(7), BigUnsigned::Power(10, 15), q, r);
    EXPECT_EQ(q.ToDecimal(), "1000000000000000");
    EXPECT_EQ(r.ToDecimal(), "7");
    // The lowest set bit moves to 40 and the highest to 103. AnyBitBelow excludes its own bound,
    // so 41 sees bit 40 and 40 sees nothing.
    const BigUnsigned n = BigUnsigned(0x8000000000800001ULL) << 40;
    EXPECT_TRUE(n.Bit(40 + 63));
    EXPECT_TRUE(n.AnyBitBelow(41));
    EXPECT_FALSE(n.AnyBitBelow(40));
    EXPECT_TRUE(BigUnsigned::Power(3, 50) < BigUnsigned::Power(3, 51));
}

struct RoundingCase {
    const char* name;
    Exact value;
    Extended expected;
};

// An expected value is the sign, the exponent plus 0x3FFF, and a significand whose top bit stands
// for 1 in a normal number: -24 is -1.5 × 2^4, so 0x4003 and 0xC000000000000000. With exponent
// field 0 and the top bit clear, the unit is 2^-16445.
TEST(RoundToExtended, GivesTheNearestValue) {
    const Exact ten = Exact::Integer(10);
    const RoundingCase cases[] = {
        {"1/10", Exact::Integer(1) / ten, Extended(false, 0x3FFB, 0xCCCCCCCCCCCCCCCDULL)},
        {"5/18", Exact::Integer(5) / Exact::Integer(18), Extended(false, 0x3FFD, 0x8E38E38E38E38E39ULL)},
        {"0.0005", Exact::PowerOfTen(-4) * Exact::Integer(5), Extended(false, 0x3FF4, 0x83126E978D4FDF3BULL)},
        {"-24", Exact::Integer(24, true), Extended(true, 0x4003, 0xC000000000000000ULL)},
        // 10^28 has 94 bits, its 30 discarded bits below one half;
        // 10^30 has 100 bits, its 36 discarded bits above one half.
        {"10^28", Exact::PowerOfTen(28), Extended(false, 0x3FFF + 93, 0x813F3978F8940984ULL)},
        {"10^30", Exact::PowerOfTen(30), Extended(false, 0x3FFF + 99, 0xC9F2C9CD04674EDFULL)},
        // 2^64 + 1 is half way between 2^64 and 2^64 + 2: ties to even.
        {"2^64 + 1", Exact::Integer(BigUnsigned::Power(2, 64) + BigUnsigned(1)),
         Extended(false, 0x3FFF + 64, 0x8000000000000000ULL)},
        {"2^64 + 3", Exact::Integer(BigUnsigned::Power(2, 65) + BigUnsigned(3) - BigUnsigned::Power(2, 64)),
         Extended(false, 0x3FFF + 64, 0x8000000000000002ULL)},
        {"smallest subnormal", Exact::PowerOfTwo(-16445), Extended(false, 0, 1)},
        {"half the smallest subnormal ties to zero", Exact::PowerOfTwo(-16446), Extended(false, 0, 0)},
        {"three halves of it ties to two", Exact::Integer(3) * Exact::PowerOfTwo(-16446), Extended(false, 0, 2)},
        {"smallest normal", Exact::PowerOfTwo(-16382), Extended(false, 1, 0x8000000000000000ULL)},
        {"tiny negative keeps its sign", Exact::PowerOfTwo(-20000) * Exact::Integer(1, true), Extended(true, 0, 0)},
        {"largest finite", Exact::Integer(BigUnsigned(0xFFFFFFFFFFFFFFFFULL)) * Exact::PowerOfTwo(16384 - 64),
         Extended(false, 0x7FFE, 0xFFFFFFFFFFFFFFFFULL)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExtendedOrOverflow got = RoundToExtended(c.value);
        EXPECT_FALSE(got.overflow);
        EXPECT_SAME_BITS(c.expected, got.value);
    }
    // Just above half a quantum beyond the largest finite value overflows;
    // just below it does not.
    const Exact largest = Exact::Integer(BigUnsigned(0xFFFFFFFFFFFFFFFFULL)) * Exact::PowerOfTwo(16384 - 64);
    const Exact half = Exact::PowerOfTwo(16384 - 65);
    // An exact tie, as the last bit of largest is worth 2^(16384 - 64). Its significand is odd, so
    // ties to even goes up, to 2^16384, which has no finite form.
    EXPECT_TRUE(RoundToExtended(largest + half).overflow);
    // Taking away 2^-100 drops just below the tie, which shows only if the sum is kept exact: the
    // terms lie more than 16000 binary places apart.
    EXPECT_FALSE(RoundToExtended(largest + half - Exact::PowerOfTwo(-100)).overflow);
}

// The bytes are the exponent plus 129, then the fraction from its lowest byte up, with the sign in
// the top bit of the last: 10 is 1.25 × 2^3, so 84 first and 20 last. With 39 fraction bits, 1 +
// 2^-40 is a tie and becomes 1 + 2^-39; its negative moves as far the other way.
TEST(RoundToSixByteReal, HalvesGoAwayFromZeroWithinTheRange) {
    const Exact one = Exact::Integer(1);
    // Half way between 2 - 2^-39 and 2, so it rounds up to 2 and the carry raises the exponent.
    // That lifts the product with 2^-129 to 2^-128, the smallest stored size, and pushes the one
    // with 2^126 to 2^127, whose exponent byte would have to be 256.
    const Exact below2 = Exact::Integer(2) - Exact::PowerOfTwo(-40);  // 2 - 2^-40
    const struct {
        const char* name;
        Exact value;
        bool overflow;
        const char* bytes;
    } cases[] = {
        {"1", one, false, "81 00 00 00 00 00"},
        {"-1", Negated(one), false, "81 00 00 00 00 80"},
        {"10", Exact::Integer(10), false, "84 00 00 00 00 20"},
        {"1 + 2^-40", one + Exact::PowerOfTwo(-40), false, "81 01 00 00 00 00"},
        {"-(1 + 2^-40)", Negated(one + Exact::PowerOfTwo(-40)), false, "81 01 00 00 00 80"},
        {"1 + 3 × 2^-41 - tiny", one + Exact::PowerOfTwo(-41) - Exact::PowerOfTwo(-90), false, "81 00 00 00 00 00"},
        {"(2 - 2^-40) × 2^-129 rounds up to 2^-128", below2 * Exact::PowerOfTwo(-129), false, "01 00 00 00 00 00"},
        {"2^-129 is zero", Exact::PowerOfTwo(-129), false, "00 00 00 00 00 00"},
        {"-2^-200 is zero", Negated(Exact::PowerOfTwo(-200)), false, "00 00 00 00 00 00"},
        {"(2 - 2^-39) × 2^126", (Exact::Integer(2) - Exact::PowerOfTwo(-39)) * Exact::PowerOfTwo(126), false,
         "FF FF FF FF FF 7F"},
        {"(2 - 2^-40) × 2^126 overflows", below2 * Exact::PowerOfTwo(126), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StoredOrOverflow got = RoundToSixByteReal(c.value);
        EXPECT_EQ(c.overflow, got.overflow);
        if (!c.overflow) {
            EXPECT_EQ(c.bytes, StoredHex(got.value));
        }
    }
}

TEST(ValueOf, ReadsTheFormatsAndRoundsBackExactly) {
    EXPECT_EQ(DecimalExpansion(ValueOf(SixByteReal{{0x84, 0, 0, 0, 0, 0x20}})), "10");
    // 7E is 126, and 126 - 129 = -3: 2^-3, with the sign bit set by the last byte.
    EXPECT_EQ(DecimalExpansion(ValueOf(SixByteReal{{0x7E, 0, 0, 0, 0, 0x80}})), "-0.125");
    EXPECT_EQ(DecimalExpansion(*ValueOf(Extended(false, 0x3FFF, 0xC000000000000000ULL))), "1.5");
    // This is the 64-bit neighbour of 0.0005, not 0.0005 itself. Its lowest bit is worth 2^-74, so
    // the expansion ends after exactly 74 decimals and can be compared in full.
    EXPECT_EQ(DecimalExpansion(*ValueOf(Extended(false, 0x3FF4, 0x83126E978D4FDF3BULL))),
              "0.00049999999999999999997924769279226964169282609873334877192974090576171875");
    EXPECT_FALSE(ValueOf(Extended::Infinity()).has_value());
    // 2.5 and 3.5 are both ties and go to the even neighbours 2 and 4; rounding halves up would
    // pass the second check but fail the first.
    EXPECT_EQ(RoundToInteger(Exact::Integer(5) / Exact::Integer(2), Rounding::kNearestEven).ToDecimal(), "2");
    EXPECT_EQ(RoundToInteger(Exact::Integer(7) / Exact::Integer(2), Rounding::kNearestEven).ToDecimal(), "4");
    EXPECT_EQ(RoundToInteger(Exact::Integer(5) / Exact::Integer(2), Rounding::kNearestAwayFromZero).ToDecimal(), "3");
    const auto decimal = ValueOfDecimal("-1.6E+0036");
    ASSERT_TRUE(decimal.has_value());
    EXPECT_EQ(Compare(*decimal, Negated(Exact::Integer(16) * Exact::PowerOfTen(35))), 0);
    EXPECT_FALSE(ValueOfDecimal("1.6E36").has_value());
    EXPECT_FALSE(ValueOfDecimal("x").has_value());
}

TEST(ReferenceArithmetic, RoundsTheExactResultOnce) {
    const Extended one(false, 0x3FFF, 0x8000000000000000ULL);
    const Extended ten(false, 0x4002, 0xA000000000000000ULL);
    EXPECT_SAME_BITS(Extended(false, 0x3FFB, 0xCCCCCCCCCCCCCCCDULL), ReferenceDivide(one, ten).value);
    EXPECT_SAME_BITS(Extended(false, 0x4005, 0xC800000000000000ULL), ReferenceMultiply(ten, ten).value);
    // 1 + 2^-64 is half way between 1 and its successor: ties to even.
    EXPECT_SAME_BITS(one, ReferenceAdd(one, Extended(false, 0x3FFF - 64, 0x8000000000000000ULL)).value);
    // The signs of zeros: one minus itself gives +0, two negative zeros add up to -0, and a
    // product combines the signs of its factors, so -0 × 1 is -0.
    EXPECT_SAME_BITS(Extended(false, 0, 0), ReferenceAdd(one, Negate(one)).value);
    EXPECT_SAME_BITS(Extended(true, 0, 0), ReferenceAdd(Extended(true, 0, 0), Extended(true, 0, 0)).value);
    EXPECT_SAME_BITS(Extended(true, 0, 0), ReferenceMultiply(Extended(true, 0, 0), one).value);
    // 2^16383 × 10 lies beyond 2^16384, past the largest finite value.
    EXPECT_TRUE(ReferenceMultiply(Extended(false, 0x7FFE, 0x8000000000000000ULL), ten).overflow);
}

}  // namespace
}  // namespace eolica::oracle
