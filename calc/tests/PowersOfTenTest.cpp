// The powers of ten of the decimal scaling, derived here independently of
// the product's table: each power is formed exactly as a big integer and
// rounded to the nearest 64-bit significand, ties to even.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Extended.h"
#include "internal/PowersOfTen.h"
#include "ExtendedBits.h"

namespace eolica {
namespace {

// An exact non-negative integer: 32-bit limbs, least significant first.
class BigInteger {
public:
    explicit BigInteger(std::uint32_t value) : limbs_{value} {}

    void MultiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    /// The number of bits up to the highest set bit (the value is not 0).
    int BitLength() const {
        std::uint32_t top = limbs_.back();
        int bits = 0;
        for (; top != 0; top >>= 1) ++bits;
        return static_cast<int>(32 * (limbs_.size() - 1)) + bits;
    }

    /// Bit i (0 = least significant); 0 beyond the top.
    bool Bit(int i) const {
        const auto limb = static_cast<std::size_t>(i / 32);
        if (i < 0 || limb >= limbs_.size()) return false;
        return ((limbs_[limb] >> (i % 32)) & 1u) != 0;
    }

    /// Whether any bit below bit i is set (0 <= i <= BitLength()).
    bool AnyBitBelow(int i) const {
        const auto whole = static_cast<std::size_t>(i / 32);
        for (std::size_t j = 0; j < whole; ++j) {
            if (limbs_[j] != 0) return true;
        }
        const std::uint32_t mask = (std::uint32_t{1} << (i % 32)) - 1;
        return whole < limbs_.size() && (limbs_[whole] & mask) != 0;
    }

private:
    std::vector<std::uint32_t> limbs_;  // no leading zero limb
};

struct Rounded {
    int floorLog2 = 0;       // floor(log2) of the exact value
    Extended value;          // the nearest extended value
};

// The extended value nearest to the big integer, ties to even.
Rounded NearestExtended(const BigInteger& n) {
    const int length = n.BitLength();
    const int floorLog2 = length - 1;
    std::uint64_t top = 0;
    for (int i = 0; i < 64; ++i) top = (top << 1) | (n.Bit(length - 1 - i) ? 1u : 0u);
    const int discarded = length - 64;  // bits below the 64 kept; may be <= 0
    int exponent = floorLog2;
    if (discarded > 0) {
        const bool half = n.Bit(discarded - 1);
        const bool sticky = n.AnyBitBelow(discarded - 1);
        if (half && (sticky || (top & 1u) != 0)) {
            ++top;
            if (top == 0) {  // carried out of 64 bits
                top = Extended::kIntegerBit;
                ++exponent;
            }
        }
    }
    return {floorLog2, Extended(false, static_cast<std::uint16_t>(Extended::kBias + exponent), top)};
}

// 10^0 .. 10^maxPower, exactly rounded.
std::vector<Rounded> ExpectedPowers(int maxPower) {
    std::vector<Rounded> powers;
    BigInteger n(1);
    for (int p = 0; p <= maxPower; ++p) {
        if (p > 0) n.MultiplyBy(10);
        powers.push_back(NearestExtended(n));
    }
    return powers;
}

const std::vector<Rounded>& Powers() {
    static const std::vector<Rounded> powers = ExpectedPowers(512 * 9);
    return powers;
}

void ExpectPower(const Extended& actual, int power) {
    const Rounded& expected = Powers()[static_cast<std::size_t>(power)];
    SCOPED_TRACE("10^" + std::to_string(power));
    EXPECT_EQ(Bits(actual), Bits(expected.value));
    // The exponent field is the bias plus floor(log2) of the exact power
    // (plus 1 only if rounding carried into the next binade).
    const bool carried = expected.value.exponent != Extended::kBias + expected.floorLog2;
    EXPECT_FALSE(carried);
    EXPECT_EQ(actual.exponent, Extended::kBias + expected.floorLog2);
    EXPECT_NE(actual.significand & Extended::kIntegerBit, 0u);
    EXPECT_FALSE(actual.negative);
}

// Self-checks of the derivation on values known by heart.
TEST(PowersOfTen, DerivationGivesTheKnownValues) {
    const auto& p = Powers();
    EXPECT_EQ(Bits(p[0].value), Bits(Extended(false, 0x3FFF, 0x8000000000000000ULL)));
    EXPECT_EQ(Bits(p[1].value), Bits(Extended(false, 0x4002, 0xA000000000000000ULL)));
    EXPECT_EQ(Bits(p[2].value), Bits(Extended(false, 0x4005, 0xC800000000000000ULL)));
    // 10^19 < 2^64 is exact; 10^27 = 2^27 * 5^27 with 5^27 < 2^63 is exact.
    EXPECT_EQ(Bits(p[19].value), Bits(Extended(false, 0x3FFF + 63, 10000000000000000000ULL)));
    EXPECT_EQ(p[27].floorLog2, 89);
    EXPECT_EQ(p[27].value.significand, 7450580596923828125ULL << 1);
    // Beyond 10^27 the power needs more than 64 bits. 10^28 has 94 bits and
    // its 30 discarded bits are below one half: rounded down. 10^30 has 100
    // bits and its 36 discarded bits are above one half: rounded up.
    // (Reference values: the exact power shifted right by its length - 64.)
    EXPECT_EQ(p[28].floorLog2, 93);
    EXPECT_EQ(p[28].value.significand, 0x813F3978F8940984ULL);
    EXPECT_EQ(p[30].floorLog2, 99);
    EXPECT_EQ(p[30].value.significand, 0xC9F2C9CD04674EDFULL);  // top 64 bits end ...EDE
    EXPECT_EQ(p[512].floorLog2, 1700);
    EXPECT_EQ(p[512].value.significand, 0xE319A0AEA60E91C7ULL);  // rounded up
    EXPECT_EQ(p[4608].floorLog2, 15307);
    EXPECT_EQ(p[4608].value.significand, 0xAE3511626ED559F0ULL);  // rounded down
}

TEST(PowersOfTen, AreTheNearestValuesFrom0To31) {
    for (int n = 0; n <= 31; ++n) ExpectPower(PowerOfTen(n), n);
}

TEST(PowersOfTen, AreTheNearestValuesForMultiplesOf32) {
    for (int k = 1; k <= 15; ++k) ExpectPower(PowerOfTenBy32(k), 32 * k);
}

TEST(PowersOfTen, AreTheNearestValuesForMultiplesOf512) {
    for (int k = 1; k <= 9; ++k) ExpectPower(PowerOfTenBy512(k), 512 * k);
}

// Scaling by a single factor gives that factor exactly.
TEST(PowersOfTen, ScalingOneGivesEachFactor) {
    const Extended one(false, 0x3FFF, Extended::kIntegerBit);
    for (int n = 0; n <= 31; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Bits(ScaleByPowerOfTen(one, n)), Bits(Powers()[static_cast<std::size_t>(n)].value));
    }
    for (int k = 1; k <= 15; ++k) {
        SCOPED_TRACE(32 * k);
        EXPECT_EQ(Bits(ScaleByPowerOfTen(one, 32 * k)),
                  Bits(Powers()[static_cast<std::size_t>(32 * k)].value));
    }
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(512 * k);
        EXPECT_EQ(Bits(ScaleByPowerOfTen(one, 512 * k)),
                  Bits(Powers()[static_cast<std::size_t>(512 * k)].value));
    }
}

}  // namespace
}  // namespace eolica
