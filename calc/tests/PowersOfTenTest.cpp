// SPDX-License-Identifier: MIT
// The powers of ten of the decimal scaling against the exact references:
// each power formed exactly as a big integer and rounded once to the
// nearest 64-bit significand, ties to even.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Exact.h"
#include "Extended.h"
#include "internal/PowersOfTen.h"
#include "ExtendedBits.h"

namespace eolica::internal {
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

// Scaling down divides by each factor in turn with a precomputed reciprocal
// where operand and quotient are normal. Every such quotient must be
// Divide's, and the cases left to Divide (zero, subnormal and unnormal
// operands, quotients that become subnormal or zero) must still reach it:
// operands across the whole exponent range, with the significands where
// the rounding is most delicate, against the same factors applied by
// Divide, for every scale.
TEST(PowersOfTen, ScalingDownGivesDividesBits) {
    auto byDivide = [](Extended x, int n) {
        x = Divide(x, PowerOfTen(n % 32));
        if ((n / 32) % 16 != 0) x = Divide(x, PowerOfTenBy32((n / 32) % 16));
        if (n / 512 != 0) x = Divide(x, PowerOfTenBy512(n / 512));
        return x;
    };
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&state] { return NextPattern(state); };
    const std::uint64_t significands[] = {Extended::kIntegerBit, ~std::uint64_t{0}, 0xA000000000000000ULL,
                                          0x9DC5ADA82B70B59EULL, 0x8000000000000001ULL};
    for (int n = 1; n < kScaleLimit; ++n) {
        const std::uint16_t exponents[] = {1, 2, 64, 0x3FFF, static_cast<std::uint16_t>(1 + next() % 0x7FFD), 0x7FFE, 0};
        for (const std::uint16_t exponent : exponents) {
            for (const std::uint64_t significand :
                 {significands[static_cast<std::size_t>(n) % 5], next() | Extended::kIntegerBit, next() >> 1}) {
                const Extended x(n % 2 == 0, exponent, significand);
                ASSERT_EQ(Bits(byDivide(x, n)), Bits(ScaleByPowerOfTen(x, -n))) << "n = " << n;
            }
        }
    }
}

}  // namespace
}  // namespace eolica::internal
