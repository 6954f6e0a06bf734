// SPDX-License-Identifier: MIT
// The preconditions the calculation asserts, each broken once: the call
// must stop the program with the condition it broke. Built with assertions on in every build type,
// against a copy of the calculation compiled the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Extended.h"
#include "internal/DecimalExpansion.h"
#include "internal/Inline.h"
#include "internal/PowersOfTen.h"

#ifdef NDEBUG
#error "the precondition tests need assertions on"
#endif

namespace eolica::internal {
namespace {

Extended Int(std::int64_t v) { return Extended::FromInteger(v); }

std::string Fixed(const DecimalExpansion& e, int decimals) {
    std::string text;
    PrintFixed(e, decimals, text);
    return text;
}

std::string Scientific(const DecimalExpansion& e) {
    std::string text;
    PrintScientific(e, text);
    return text;
}

constexpr std::uint64_t kOne = 100000000000000000;  // the digit string 1 followed by 17 zeros
constexpr std::uint64_t kTwoTimesTenToThe18 = 2000000000000000000;

TEST(Preconditions, TheScalingStopsOutsideItsTables) {
    // Within the limits every call answers.
    EXPECT_EQ(PowerOfTen(31).exponent, 0x4065);
    EXPECT_EQ(PowerOfTenBy32(15).exponent, 0x4639);
    EXPECT_EQ(PowerOfTenBy512(9).exponent, 0x7BCA);
    EXPECT_TRUE(ScaleByPowerOfTen(Int(1), -(kScaleLimit - 1)).IsFinite());
    EXPECT_DEATH(ScaleByPowerOfTen(Int(1), kScaleLimit), "n > -kScaleLimit && n < kScaleLimit");
    EXPECT_DEATH(ScaleByPowerOfTen(Int(1), -kScaleLimit), "n > -kScaleLimit && n < kScaleLimit");
    EXPECT_DEATH(PowerOfTen(32), "n >= 0 && n < 32");
    EXPECT_DEATH(PowerOfTen(-1), "n >= 0 && n < 32");
    EXPECT_DEATH(PowerOfTenBy32(16), "k >= 0 && k < 16");
    EXPECT_DEATH(PowerOfTenBy512(10), "k >= 0 && k < 10");
}

TEST(Preconditions, TheWriterStopsOutsideItsForms) {
    // The last expansions each printer takes.
    EXPECT_EQ(Fixed({false, kMaxFixedExponent, kOne}, kMaxDecimals).size(), 36u + 1 + 216);
    EXPECT_EQ(Scientific({false, 9997, kTwoTimesTenToThe18 - 1}), " 2.0E+9998");
    EXPECT_DEATH(ExpandDecimal(Extended::Infinity()), "x.IsFinite\\(\\)");
    EXPECT_DEATH(Fixed({false, kMaxFixedExponent + 1, kOne}, 2), "e.exponent >= 0 && e.exponent <= kMaxFixedExponent");
    EXPECT_DEATH(Fixed({false, -1, kOne}, 2), "e.exponent >= 0 && e.exponent <= kMaxFixedExponent");
    EXPECT_DEATH(Fixed({false, 0, kOne}, kMaxDecimals + 1), "decimals >= 0 && decimals <= kMaxDecimals");
    EXPECT_DEATH(Fixed({false, 0, kTwoTimesTenToThe18}, 2), "e.integer < 2 \\* kTenToThe18");
    EXPECT_DEATH(Scientific({false, 36, kTwoTimesTenToThe18}), "e.integer < 2 \\* kTenToThe18");
    EXPECT_DEATH(Scientific({false, 9998, kOne}), "e.exponent >= -9999 && e.exponent <= 9997");
    EXPECT_DEATH(Scientific({false, -10000, kOne}), "e.exponent >= -9999 && e.exponent <= 9997");
}

TEST(Preconditions, AnAssumptionThatIsWrongStopsTheProgram) {
    // A condition the compiler may not see through: one that holds goes by,
    // one that does not stops the program with its text.
    volatile int proven = 1;
    EOLICA_ASSUME(proven == 1);
    EXPECT_DEATH(EOLICA_ASSUME(proven == 2), "assumption broken: proven == 2");
}

}  // namespace
}  // namespace eolica::internal
