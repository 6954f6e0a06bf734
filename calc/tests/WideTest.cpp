// SPDX-License-Identifier: MIT
// The 128-bit integer's primitives and the one division (Reciprocal and
// DivideWide), against a bit-by-bit long division written here in 64-bit
// words: the same checks on every processor, whichever product
// MultiplyWide compiles; and the portable product against the compiler's
// 128-bit one where there is one.
#include "internal/Wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ExtendedBits.h"

namespace eolica::internal {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// floor((hi × 2^64 + lo) / d) and the remainder for hi < d, one bit at a
// time: the reference.
QuotientRemainder LongDivision(std::uint64_t hi, std::uint64_t lo, std::uint64_t d) {
    std::uint64_t r = hi, q = 0;
    for (int i = 63; i >= 0; --i) {
        const bool carry = (r >> 63) != 0;
        r = (r << 1) | ((lo >> i) & 1);
        q <<= 1;
        if (carry || r >= d) {
            r -= d;
            q |= 1;
        }
    }
    return {q, r};
}

// floor((2^128 - 1) / d) - 2^64 by the reference: 2^128 - 1 is
// (2^64 - 1 - d) × 2^64 + (2^64 - 1) + d × 2^64.
std::uint64_t ReferenceReciprocal(std::uint64_t d) { return LongDivision(~d, kAllOnes, d).quotient; }

std::vector<std::uint64_t> Divisors() {
    std::vector<std::uint64_t> divisors = {kTop, kTop + 1, kAllOnes, kAllOnes - 1, 0xA000000000000000ULL,
                                           0xCCCCCCCCCCCCCCCDULL, 0xDE0B6B3A76400000ULL, 0x8AC7230489E80000ULL};
    for (int i = 0; i < 64; ++i) {
        divisors.push_back(kTop | (std::uint64_t{1} << i));
        divisors.push_back(kAllOnes << i | kTop);
        divisors.push_back(kTop | (i < 63 ? kAllOnes >> (i + 1) : 0));  // a shift by 64 is undefined
    }
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (int i = 0; i < 20000; ++i) divisors.push_back(NextPattern(state) | kTop);
    return divisors;
}

TEST(WideMultiply, GivesTheExactProduct) {
    EXPECT_EQ(MultiplyWide(kTop, 4).hi, 2u);
    EXPECT_EQ(MultiplyWide(kTop, 4).lo, 0u);
    const U128 p = MultiplyWide(kAllOnes, kAllOnes);  // 2^128 - 2^65 + 1
    EXPECT_EQ(p.hi, kAllOnes - 1);
    EXPECT_EQ(p.lo, 1u);
    std::uint64_t state = 7;
    for (int i = 0; i < 100000; ++i) {
        // (a × b) / b by the reference gives a back, with no remainder.
        const std::uint64_t a = NextPattern(state), b = NextPattern(state) | kTop;
        const U128 product = MultiplyWide(a, b);
        const QuotientRemainder back = LongDivision(product.hi, product.lo, b);
        ASSERT_EQ(back.quotient, a) << a << " " << b;
        ASSERT_EQ(back.remainder, 0u) << a << " " << b;
    }
}

TEST(WideMultiply, PortableProductIsTheCompilersWhereThereIsOne) {
    static_assert(PortableMultiplyWide(kAllOnes, kAllOnes).hi == kAllOnes - 1);
    static_assert(PortableMultiplyWide(kAllOnes, kAllOnes).lo == 1);
    // Every pair of operands whose halves carry into the middle sum and the
    // high word, then random pairs.
    const std::uint64_t special[] = {0, 1, 0xFFFFFFFFu, 0x100000000ULL, kTop, kAllOnes, kAllOnes - 1,
                                     0xFFFFFFFF00000000ULL, 0xFFFFFFFF80000000ULL, 0x8000000080000000ULL};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    for (const std::uint64_t a : special) {
        for (const std::uint64_t b : special) pairs.emplace_back(a, b);
    }
    std::uint64_t state = 13;
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t a = NextPattern(state);
        pairs.emplace_back(a, NextPattern(state));
    }
    for (const auto& [a, b] : pairs) {
        const U128 portable = PortableMultiplyWide(a, b);
#if defined(__SIZEOF_INT128__)
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(a) * b;
        ASSERT_EQ(portable.hi, static_cast<std::uint64_t>(product >> 64)) << std::hex << a << " " << b;
        ASSERT_EQ(portable.lo, static_cast<std::uint64_t>(product)) << std::hex << a << " " << b;
#else
        // No 128-bit integer here: the product divided back by the
        // reference long division instead, for divisors it takes.
        if ((b >> 63) == 0) continue;
        const QuotientRemainder back = LongDivision(portable.hi, portable.lo, b);
        ASSERT_EQ(back.quotient, a) << std::hex << a << " " << b;
        ASSERT_EQ(back.remainder, 0u) << std::hex << a << " " << b;
#endif
    }
}

TEST(WideShifts, KeepTheBitsShiftedOutAsASticky) {
    EXPECT_EQ(ShiftRightJam(U128{0, 3}, 1).lo, 1u);
    EXPECT_EQ(ShiftRightJam(U128{0, 2}, 1).lo, 1u);
    EXPECT_EQ(ShiftRightJam(U128{1, 0}, 64).lo, 1u);
    EXPECT_EQ(ShiftRightJam(U128{1, 1}, 64).lo, 1u);
    EXPECT_EQ(ShiftRightJam(U128{2, 0}, 65).lo, 1u);
    EXPECT_EQ(ShiftRightJam(U128{kTop, 0}, 127).lo, 1u);
    EXPECT_EQ(ShiftRightJam(U128{kTop, 1}, 200).lo, 1u);
    EXPECT_EQ(ShiftRightJam(U128{kTop, 0}, 62).hi, 2u);
    EXPECT_EQ(ShiftLeftWide(U128{0, 1}, 64).hi, 1u);
    EXPECT_EQ(ShiftLeftWide(U128{0, kTop}, 1).hi, 1u);
    EXPECT_EQ(LeadingZerosWide(U128{0, 1}), 127);
    bool carry = false;
    const U128 sum = AddWide(U128{kAllOnes, kAllOnes}, U128{0, 1}, carry);
    EXPECT_TRUE(carry);
    EXPECT_EQ(sum.hi, 0u);
    EXPECT_EQ(sum.lo, 0u);
    EXPECT_EQ(SubtractWide(U128{1, 0}, U128{0, 1}).lo, kAllOnes);
}

TEST(WideDivision, ReciprocalIsTheFlooredQuotientOfTwoTo128) {
    static_assert(Reciprocal(kTop) == kAllOnes);
    static_assert(Reciprocal(kAllOnes) == 1);
    for (const std::uint64_t d : Divisors()) ASSERT_EQ(Reciprocal(d), ReferenceReciprocal(d)) << std::hex << d;
}

TEST(WideDivision, GivesTheQuotientAndRemainderOfTheLongDivision) {
    std::uint64_t state = 11;
    for (const std::uint64_t d : Divisors()) {
        const std::uint64_t v = Reciprocal(d);
        const std::uint64_t highs[] = {0, 1, d - 1, d >> 1, NextPattern(state) % d};
        const std::uint64_t lows[] = {0, kAllOnes, d, d - 1, NextPattern(state)};
        for (const std::uint64_t hi : highs) {
            for (const std::uint64_t lo : lows) {
                const QuotientRemainder expected = LongDivision(hi, lo, d);
                const QuotientRemainder got = DivideWide(U128{hi, lo}, d, v);
                ASSERT_EQ(got.quotient, expected.quotient) << std::hex << hi << " " << lo << " / " << d;
                ASSERT_EQ(got.remainder, expected.remainder) << std::hex << hi << " " << lo << " / " << d;
            }
        }
    }
}

}  // namespace
}  // namespace eolica::internal
