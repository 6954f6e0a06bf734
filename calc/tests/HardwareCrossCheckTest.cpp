// SPDX-License-Identifier: MIT
// An independent check of the software extended arithmetic against the
// host's own 80-bit unit, where there is one: on x86 the compiler's
// long double is the same format, computed at 64-bit precision with
// rounding to nearest, ties to even, and gradual underflow. Every result
// must have the same 80 bits; a result the unit makes infinite from finite
// operands must be the overflow error. Results that are not numbers (0/0)
// never arise in the system and are not compared.
#include "Extended.h"
#include "ExtendedBits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HostX87.h"

#if defined(EOLICA_HOST_HAS_X87)
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#endif

namespace eolica {
namespace {

#if defined(EOLICA_HOST_HAS_X87)

constexpr std::uint64_t kTop = Extended::kIntegerBit;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
constexpr std::uint16_t kMaxFinite = Extended::kMaxExponent - 1;


const char* Name(Op op) {
    switch (op) {
        case Op::kMultiply: return "Multiply";
        case Op::kDivide: return "Divide";
        case Op::kAdd: return "Add";
        case Op::kRoundToInteger: return "RoundToInteger";
    }
    return "?";
}

// Our result, or nothing when EOverflow was thrown.
bool InSoftware(Op op, const Extended& a, const Extended& b, Extended& result) {
    try {
        switch (op) {
            case Op::kMultiply: result = Multiply(a, b); break;
            case Op::kDivide: result = Divide(a, b); break;
            case Op::kAdd: result = Add(a, b); break;
            case Op::kRoundToInteger: result = RoundToInteger(a); break;
        }
        return true;
    } catch (const EOverflow&) {
        return false;
    }
}

// Compares operation after operation and keeps the first few differences
// to show; Finish() fails the test when there was any.
class CrossCheck {
public:
    /// Division by zero is left out: the calculation never divides by zero,
    /// and it is no question of rounding.
    void Compare(Op op, const Extended& a, const Extended& b) {
        if (op == Op::kDivide && b.IsZero()) return;
        ++compared_;
        const Extended expected = OnHardware(op, a, b);
        if (expected.IsNaN()) {
            ++skipped_;
            return;
        }
        Extended actual;
        const bool finished = InSoftware(op, a, b, actual);
        std::string problem;
        if (expected.IsInfinity()) {
            if (finished) problem = "gave " + Bits(actual) + ", expected EOverflow";
        } else if (!finished) {
            problem = "threw EOverflow, expected " + Bits(expected);
        } else if (!SameBits(actual, expected)) {
            problem = "gave " + Bits(actual) + ", expected " + Bits(expected);
        }
        if (problem.empty()) return;
        if (++failures_ <= kShown) {
            std::string operands = Bits(a);
            if (op != Op::kRoundToInteger) operands += ", " + Bits(b);
            ADD_FAILURE() << Name(op) << "(" << operands << ") " << problem;
        }
    }

    void CompareAll(const Extended& a, const Extended& b) {
        Compare(Op::kMultiply, a, b);
        Compare(Op::kDivide, a, b);
        Compare(Op::kAdd, a, b);
    }

    void Finish() const {
        EXPECT_EQ(failures_, 0u) << "of " << compared_ << " operations (" << skipped_
                                 << " not compared: no number); the first " << kShown
                                 << " are shown above";
    }

private:
    static constexpr std::uint64_t kShown = 12;
    std::uint64_t compared_ = 0;
    std::uint64_t skipped_ = 0;
    std::uint64_t failures_ = 0;
};

// The host unit must be at its start-up state: 64-bit precision (so 1 + 2^-63
// is not 1) and rounding to nearest. Otherwise there is nothing to compare.
void RequireHostState() {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    volatile long double one = 1.0L;
    volatile long double tiny = ToHardware(Extended(false, Extended::kBias - 63, kTop));
    volatile long double sum = one + tiny;
    ASSERT_TRUE(SameBits(FromHardware(sum), Extended(false, Extended::kBias, kTop | 1)))
        << "the host's 80-bit unit is not at 64-bit precision";
}

// Operands at the edges: exponents at both ends of the range, around the
// subnormal edge and where products and quotients reach the edges;
// subnormals; zeros of both signs; significands with single bits, runs of
// ones, all ones.
std::vector<Extended> BoundaryOperands() {
    const std::uint16_t exponents[] = {
        1, 2, 3, 62, 63, 64, 65, 66,
        0x1FFF, 0x2000, 0x2001,
        Extended::kBias - 64, Extended::kBias - 63, Extended::kBias - 1, Extended::kBias,
        Extended::kBias + 1, Extended::kBias + 62, Extended::kBias + 63, Extended::kBias + 64,
        0x5FFE, 0x5FFF, 0x6000,
        kMaxFinite - 2, kMaxFinite - 1, kMaxFinite,
    };
    const std::uint64_t normalSignificands[] = {
        kTop, kTop | 1, kTop | 2, kTop | (std::uint64_t{1} << 62), kTop | (std::uint64_t{1} << 10),
        0xC000000000000000ULL, 0xFFFFFFFF00000000ULL, 0x80000000FFFFFFFFULL, 0x8000000080000000ULL,
        0xAAAAAAAAAAAAAAAAULL, 0xFFFFFFFFFFFFF800ULL, kAllOnes - 1, kAllOnes,
    };
    const std::uint64_t subnormalSignificands[] = {
        1, 2, 3, std::uint64_t{1} << 31, std::uint64_t{1} << 62, 0x00000000FFFFFFFFULL,
        0x0000000100000000ULL, 0x4000000000000001ULL, 0x5555555555555555ULL, kAllOnes >> 1,
        (kAllOnes >> 1) - 1,
    };
    std::vector<Extended> operands;
    for (const bool negative : {false, true}) {
        operands.push_back(Extended(negative, 0, 0));
        for (const std::uint64_t s : subnormalSignificands) operands.push_back(Extended(negative, 0, s));
        for (const std::uint16_t e : exponents) {
            for (const std::uint64_t s : normalSignificands) operands.push_back(Extended(negative, e, s));
        }
    }
    return operands;
}

TEST(HardwareCrossCheck, MatchesOnBoundaryOperandsInAllPairs) {
    ASSERT_NO_FATAL_FAILURE(RequireHostState());
    const std::vector<Extended> operands = BoundaryOperands();
    CrossCheck check;
    for (const Extended& a : operands) {
        for (const Extended& b : operands) check.CompareAll(a, b);
        check.Compare(Op::kRoundToInteger, a, a);
    }
    check.Finish();
}

// Random operands from a fixed seed, so every run checks the same ones.
// Only the generator's raw output is used: its sequence is fixed by the
// standard, unlike that of the distributions.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t Word() { return random_(); }
    std::uint64_t Below(std::uint64_t n) { return random_() % n; }
    bool Coin() { return (random_() & 1) != 0; }

    // A significand of a random shape: plain random bits, or with a run of
    // low bits cleared or set (exact results and ties), or a few bits only.
    std::uint64_t Significand() {
        std::uint64_t s = Word();
        switch (Below(5)) {
            case 0: break;
            case 1: s &= kAllOnes << Below(64); break;
            case 2: s |= kAllOnes >> (1 + Below(63)); break;
            case 3: s = (std::uint64_t{1} << Below(64)) | (std::uint64_t{1} << Below(64)); break;
            case 4: s = Coin() ? kAllOnes << Below(64) : kAllOnes >> Below(64); break;
        }
        return s;
    }

    // A valid operand with the biased exponent given (clamped to the
    // finite range): a normal number, or for exponent 0 a subnormal or zero.
    Extended WithExponent(std::int64_t exponent) {
        if (exponent < 0) exponent = 0;
        if (exponent > kMaxFinite) exponent = kMaxFinite;
        std::uint64_t s = Significand();
        if (exponent == 0) {
            s = (s & ~kTop) >> Below(64);
        } else {
            s |= kTop;
        }
        return Extended(Coin(), static_cast<std::uint16_t>(exponent), s);
    }

    Extended AnyExponent() {
        // One in 64 from exponent 0: subnormals and zeros.
        return WithExponent(Below(64) == 0 ? 0 : static_cast<std::int64_t>(Below(kMaxFinite + 1)));
    }

    // An exponent within `spread` of the given one.
    std::int64_t Near(std::int64_t exponent, std::int64_t spread) {
        return exponent - spread + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(2 * spread + 1)));
    }

private:
    std::mt19937_64 random_;
};

TEST(HardwareCrossCheck, MatchesOnRandomOperandsAcrossTheRange) {
    ASSERT_NO_FATAL_FAILURE(RequireHostState());
    Operands random(0x65A1C0DE2026ULL);
    CrossCheck check;
    for (int i = 0; i < 300000; ++i) {
        const Extended a = random.AnyExponent();
        const Extended b = random.AnyExponent();
        check.CompareAll(a, b);
        check.Compare(Op::kRoundToInteger, a, a);
    }
    check.Finish();
}

// Exponents close together, so that additions of opposite signs cancel
// many leading bits; some pairs share all but their last bits.
TEST(HardwareCrossCheck, MatchesOnRandomOperandsWithCloseExponents) {
    ASSERT_NO_FATAL_FAILURE(RequireHostState());
    Operands random(0xC105E0FF5E7ULL);
    CrossCheck check;
    for (int i = 0; i < 300000; ++i) {
        const Extended a = random.AnyExponent();
        Extended b = random.WithExponent(random.Near(a.exponent, 66));
        if (random.Below(4) == 0 && a.exponent != 0) {
            // The same number, a few low bits changed, the other sign.
            const std::uint64_t low = kAllOnes >> (1 + random.Below(63));
            b = Extended(!a.negative, a.exponent, (a.significand & ~low) | (random.Word() & low));
        }
        check.CompareAll(a, b);
    }
    check.Finish();
}

// Products and quotients whose exponent lands near either end of the range:
// rounding into the subnormal range, up to the smallest normal, and to or
// past the largest finite value.
TEST(HardwareCrossCheck, MatchesOnRandomResultsAtTheRangeEnds) {
    ASSERT_NO_FATAL_FAILURE(RequireHostState());
    Operands random(0xED6E5ULL);
    CrossCheck check;
    const std::int64_t bias = Extended::kBias;
    for (int i = 0; i < 150000; ++i) {
        const Extended a = random.WithExponent(1 + static_cast<std::int64_t>(random.Below(kMaxFinite)));
        const std::int64_t target = random.Coin() ? random.Near(0, 70) : random.Near(kMaxFinite, 3);
        // Product exponent a + b - bias; quotient exponent a - b + bias.
        check.Compare(Op::kMultiply, a, random.WithExponent(target - a.exponent + bias));
        check.Compare(Op::kDivide, a, random.WithExponent(a.exponent + bias - target));
        // Sums at the top: two large numbers of the same sign.
        if (target > bias) {
            Extended b = random.WithExponent(random.Near(kMaxFinite, 2));
            const Extended c = random.WithExponent(random.Near(kMaxFinite, 66));
            b.negative = c.negative;
            check.Compare(Op::kAdd, b, c);
        }
    }
    check.Finish();
}

// Rounding to an integer where the fraction is in play: magnitudes from
// below one half to 2^64.
TEST(HardwareCrossCheck, MatchesOnRandomRoundingToIntegers) {
    ASSERT_NO_FATAL_FAILURE(RequireHostState());
    Operands random(0x12047E6E5ULL);
    CrossCheck check;
    for (int i = 0; i < 200000; ++i) {
        const Extended x = random.WithExponent(Extended::kBias - 3 + static_cast<std::int64_t>(random.Below(70)));
        check.Compare(Op::kRoundToInteger, x, x);
    }
    check.Finish();
}

#else

TEST(HardwareCrossCheck, NeedsAnX86Host) {
    GTEST_SKIP() << "the host has no 80-bit unit to compare with";
}

#endif

}  // namespace
}  // namespace eolica
