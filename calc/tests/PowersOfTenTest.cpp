// SPDX-License-Identifier: MIT
// The powers of ten of the decimal scaling against the exact references:
// each power formed exactly as a big integer and rounded once to the
// nearest 64-bit significand, ties to even.
#include <gtest/gtest.h>

#include <string>

#include "Exact.h"
#include "Extended.h"
#include "internal/PowersOfTen.h"
#include "ExtendedBits.h"

namespace eolica {
namespace {

Extended Nearest(int power) {
    const oracle::ExtendedOrOverflow rounded = oracle::RoundToExtended(oracle::Exact::PowerOfTen(power));
    EXPECT_FALSE(rounded.overflow);
    return rounded.value;
}

// Each table of the scaling: the function, its argument range and the
// power of ten an argument k stands for.
struct Table {
    const char* name;
    Extended (*power)(int);
    int first, last, step;
};

constexpr Table kTables[] = {
    {"PowerOfTen", PowerOfTen, 0, 31, 1},
    {"PowerOfTenBy32", PowerOfTenBy32, 1, 15, 32},
    {"PowerOfTenBy512", PowerOfTenBy512, 1, 9, 512},
};

TEST(PowersOfTen, EveryTableEntryIsTheNearestValue) {
    for (const Table& t : kTables) {
        for (int k = t.first; k <= t.last; ++k) {
            SCOPED_TRACE(std::string(t.name) + "(" + std::to_string(k) + ")");
            const Extended actual = t.power(k);
            EXPECT_SAME_BITS(Nearest(k * t.step), actual);
            // None of these powers rounds up into the next binade: the
            // integer bit is set and the sign is clear.
            EXPECT_NE(actual.significand & Extended::kIntegerBit, 0u);
            EXPECT_FALSE(actual.negative);
        }
    }
}

// Scaling 1 by a power that needs a single factor applies that factor once.
TEST(PowersOfTen, ScalingOneGivesEachFactor) {
    const Extended one(false, 0x3FFF, Extended::kIntegerBit);
    for (const Table& t : kTables) {
        for (int k = t.first; k <= t.last; ++k) {
            SCOPED_TRACE(k * t.step);
            EXPECT_SAME_BITS(t.power(k), ScaleByPowerOfTen(one, k * t.step));
            // Scaling down divides by the factor: 1 / factor, rounded once.
            EXPECT_SAME_BITS(oracle::ReferenceDivide(one, t.power(k)).value, ScaleByPowerOfTen(one, -k * t.step));
        }
    }
}

}  // namespace
}  // namespace eolica
