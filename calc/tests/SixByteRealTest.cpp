// SPDX-License-Identifier: MIT
// The six-byte storage real: its byte layout, the 40-bit rounding with halves
// away from zero, the range ends, and the round trip through extended.
#include "SixByteReal.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ExtendedBits.h"

namespace eolica {
namespace {

// Checks the six-byte real by converting extended values to bytes with FromExtended, widening them
// back with ToExtended, and comparing either the bytes as hex text or the extended bits. Value and
// Hex serve most of the tables: one builds inputs from a sign, a power of two and a fraction, the
// other turns stored bytes into text. RoundToStored, the direct route, is held to the result of
// the two conversions, including the inputs on which they throw EOverflow.
constexpr std::uint64_t kTop = Extended::kIntegerBit;

SixByteReal Bytes(std::array<std::uint8_t, 6> b) { return SixByteReal{b}; }

std::string Hex(const SixByteReal& r) {
    std::string s;
    for (const auto b : r.bytes) {
        // Room for two hex digits, the space and the terminating null.
        char part[4];
        std::snprintf(part, sizeof part, "%02X ", b);
        s += part;
    }
    // Drops the space after the last byte; the array has six bytes, so the text is not empty here.
    s.pop_back();
    return s;
}

// 2^e × (1 + fraction / 2^63) as extended.
Extended Value(bool negative, int e, std::uint64_t fraction) {
    // The integer bit is ORed in, so the fraction must stay below 2^63 for the formula to hold.
    // Value(false, 3, 1ULL << 61) is 8 × 1.25 = 10.
    return Extended(negative, static_cast<std::uint16_t>(Extended::kBias + e), kTop | fraction);
}

// The first byte is the power of two plus 129: 2^0 gives 81, 2^-128 gives 01 and 2^126 gives FF.
// The other five hold a 40-bit word, lowest byte first, with the sign in bit 39 and the fraction
// below it. Bit 24 of the extended significand becomes bit 0 of that word, so ten, 2^3 × 1.25,
// sets bit 37 and ends in 20.
TEST(SixByteRealLayout, StoresTheDocumentedBytes) {
    const struct {
        const char* name;
        Extended value;
        const char* bytes;
    } cases[] = {
        {"one", Value(false, 0, 0), "81 00 00 00 00 00"},
        {"minus one", Value(true, 0, 0), "81 00 00 00 00 80"},
        {"half", Value(false, -1, 0), "80 00 00 00 00 00"},
        {"ten", Extended::FromInteger(10), "84 00 00 00 00 20"},
        {"smallest", Value(false, -128, 0), "01 00 00 00 00 00"},
        {"largest", Extended(false, 16383 + 126, 0xFFFFFFFFFF000000ULL), "FF FF FF FF FF 7F"},
        {"lowest fraction bit", Value(false, 0, 1ULL << 24), "81 01 00 00 00 00"},
        {"fraction bit 8", Value(false, 0, 1ULL << 32), "81 00 01 00 00 00"},
        {"highest fraction bit", Value(true, 0, 1ULL << 62), "81 00 00 00 00 C0"},
        {"zero", Extended(), "00 00 00 00 00 00"},
        {"negative zero has no sign", Extended(true, 0, 0), "00 00 00 00 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SixByteReal stored = FromExtended(c.value);
        EXPECT_EQ(c.bytes, Hex(stored));
        // Zeros are left out because negative zero is stored without its sign and reads back as
        // +0, whose bits differ from the input.
        if (!c.value.IsZero()) {
            EXPECT_SAME_BITS(c.value, ToExtended(stored));
        }
    }
}

// One unit of the stored fraction is 1 << 24 in the significand, so 1 << 23 is exactly half. The
// first case tells this rounding from ties to even, which would take 1 + 2^-40 down to 1; at 3 <<
// 23 both rules give two units.
TEST(SixByteRealRounding, RoundsHalvesAwayFromZero) {
    const struct {
        const char* name;
        Extended in, stored;
    } cases[] = {
        {"1 + 2^-40 is a half: up", Value(false, 0, 1ULL << 23), Value(false, 0, 1ULL << 24)},
        {"-(1 + 2^-40): away from zero", Value(true, 0, 1ULL << 23), Value(true, 0, 1ULL << 24)},
        {"just below half: down", Value(false, 0, (1ULL << 23) - 1), Value(false, 0, 0)},
        {"odd neighbour half: still up", Value(false, 0, (3ULL << 23)), Value(false, 0, 2ULL << 24)},
        {"carry into the exponent", Extended(false, 16383, ~std::uint64_t{0}), Value(false, 1, 0)},
        // (2 - 2^-40) × 2^-129 rounds up to the smallest value, not to zero.
        {"up to the smallest", Extended(false, 16383 - 129, 0xFFFFFFFFFF800000ULL), Value(false, -128, 0)},
        {"just below that: zero", Extended(false, 16383 - 129, 0xFFFFFFFFFF7FFFFFULL), Extended()},
        {"tiny negative: +0", Value(true, -200, 0), Extended()},
        {"extended subnormal: +0", Extended(true, 0, 12345), Extended()},
        {"largest stays", Extended(false, 16383 + 126, 0xFFFFFFFFFF7FFFFFULL),
         Extended(false, 16383 + 126, 0xFFFFFFFFFF000000ULL)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME_BITS(c.stored, ToExtended(FromExtended(c.in)));
    }
}

// An encoding is worth significand × 2^(exponent - bias - 63), whether or not its integer bit is
// set. For the half after the shift, 0x2000000000200000 moves up two places to 0x8000000000800000
// while the exponent drops from 0x4001 to 0x3FFF. Rounding before that shift would look at the
// wrong bit.
TEST(SixByteRealRounding, TakesAnUnnormalAtTheValueOfItsFields) {
    // Each encoding with the integer bit clear, and the same value written
    // as a normal one (or zero): both are stored alike.
    const struct {
        const char* name;
        Extended unnormal, value;
    } cases[] = {
        {"0.5 by its fields", Extended(false, 0x3FFF, 0x4000000000000000ULL), Value(false, -1, 0)},
        {"-1 by its fields", Extended(true, 0x4000, 0x4000000000000000ULL), Value(true, 0, 0)},
        {"2^-63 by its fields", Extended(false, 0x3FFF, 1), Value(false, -63, 0)},
        // 1 - 2^-40, forty ones: kept whole, not rounded up to 1.
        {"forty ones", Extended(false, 0x3FFF, 0x7FFFFFFFFF800000ULL), Value(false, -1, 0x7FFFFFFFFF000000ULL)},
        // Shifted up, the bit below the fortieth is a half: away from zero.
        {"a half after the shift", Extended(true, 0x4001, 0x2000000000200000ULL),
         Value(true, 0, 1ULL << 24)},
        {"below the stored range", Extended(false, 0x3F90, 1), Extended()},
        {"the exponent runs out first", Extended(false, 3, 1), Extended()},
        {"a zero significand is zero", Extended(true, 0x4000, 0), Extended()},
        {"within the range by its fields", Extended(false, 0x4080, 0x1000000000000000ULL), Value(false, 126, 0)},
        {"beyond the range by its fields", Extended(false, 0x4080, 0x4000000000000000ULL), Value(false, 128, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An expected value of 2^128 marks the overflowing row: it has no stored form, so the
        // FromExtended call below would itself throw.
        if (c.value.exponent == Extended::kBias + 128) {
            EXPECT_THROW(FromExtended(c.unnormal), EOverflow);
            EXPECT_THROW(RoundToStored(c.unnormal), EOverflow);
            continue;
        }
        const SixByteReal want = FromExtended(c.value);
        EXPECT_EQ(Hex(want), Hex(FromExtended(c.unnormal)));
        EXPECT_SAME_BITS(ToExtended(want), RoundToStored(c.unnormal));
    }
}

TEST(SixByteRealRange, OverflowsAtTwoToThe127) {
    const struct {
        const char* name;
        Extended value;
    } overflowing[] = {
        // (2 - 2^-40) × 2^126 rounds up to 2^127.
        {"rounds up to 2^127", Extended(false, 16383 + 126, 0xFFFFFFFFFF800000ULL)},
        {"-2^127", Value(true, 127, 0)},
        {"infinity", Extended::Infinity()},
        {"negative infinity", Extended::Infinity(true)},
        {"NaN", Extended(false, 0x7FFF, 0xC000000000000000ULL)},
    };
    for (const auto& c : overflowing) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(FromExtended(c.value), EOverflow);
    }
    // The largest exponent byte is still an ordinary number: -2^126 is stored, and only the sign
    // bit is set in the word.
    EXPECT_EQ("FF 00 00 00 00 80", Hex(FromExtended(Value(true, 126, 0))));
}

TEST(SixByteRealRoundTrip, WideningAndNarrowingKeepsTheBytes) {
    // Every exponent byte and sign, with fractions that set each byte.
    const std::uint64_t fractions[] = {0, 1, 0xFF, 0x100, 0xFFFF, 0x7FFFFFFFFF, 0x5555555555, 0x4000000000,
                                       0x2AAAAAAAAA};
    // Starts at 1 because an exponent byte of 0 reads as zero whatever follows, so its other bytes
    // could not come back.
    for (int e = 1; e <= 255; ++e) {
        for (const bool negative : {false, true}) {
            for (const std::uint64_t f : fractions) {
                // The fractions stay below 2^39, which leaves bit 39 free for the sign. With e =
                // 0x81, f = 1 and negative set, the bytes are 81 01 00 00 00 80.
                const std::uint64_t word = f | (std::uint64_t{negative} << 39);
                SixByteReal r;
                r.bytes[0] = static_cast<std::uint8_t>(e);
                for (std::size_t i = 1; i <= 5; ++i) r.bytes[i] = static_cast<std::uint8_t>(word >> (8 * (i - 1)));
                ASSERT_EQ(Hex(r), Hex(FromExtended(ToExtended(r))));
            }
        }
    }
}

TEST(SixByteRealRoundTrip, RoundToStoredIsTheValueReadBack) {
    // Every exponent from below the storage range to beyond it, both signs,
    // significands at the rounding boundary (bit 23 set or not, carries out
    // of all 40 bits), short and random ones, unnormal encodings without
    // their integer bit, zeros, infinities and NaNs.
    std::uint64_t state = 0x6A09E667F3BCC909ULL;
    auto next = [&state] { return NextPattern(state); };
    std::vector<std::uint64_t> significands = {0, 0x8000000000000000ULL, 0xFFFFFFFFFF800000ULL,
                                               0xFFFFFFFFFF7FFFFFULL, 0x8000000000800000ULL,
                                               0x80000000007FFFFFULL, 0xFFFFFFFFFFFFFFFFULL,
                                               0x4000000000800000ULL, 0x7FFFFFFFFFFFFFFFULL, 1};
    for (int i = 0; i < 20; ++i) significands.push_back(next());
    for (int exponent = 0; exponent <= 0x7FFF; ++exponent) {
        // 16254 is the extended exponent matching a stored exponent byte of 0, so bytes 1 to 255
        // are 16255 to 16509. The window runs from 16252 to 16511 to take in both ends.
        const bool nearStorageRange = exponent > 16254 - 3 && exponent < 16254 + 258;
        const bool edge = exponent <= 2 || exponent >= 0x7FFD;
        // Each exponent costs 60 comparisons, 30 significands with two signs, so far from the
        // range only multiples of 97 are tried.
        if (!nearStorageRange && !edge && exponent % 97 != 0) continue;  // elsewhere: a sample
        for (const std::uint64_t significand : significands) {
            for (const bool negative : {false, true}) {
                const Extended x(negative, static_cast<std::uint16_t>(exponent), significand);
                bool threw = false;
                Extended expected;
                // The two-step conversion decides what is expected, a value or an overflow. The
                // flag carries that out of the handler, so RoundToStored fails the test if it
                // throws where the conversions do not, or returns where they throw.
                try {
                    expected = ToExtended(FromExtended(x));
                } catch (const EOverflow&) {
                    threw = true;
                }
                if (threw) {
                    EXPECT_THROW(RoundToStored(x), EOverflow) << Bits(x);
                } else {
                    EXPECT_SAME_BITS(expected, RoundToStored(x)) << Bits(x);
                }
            }
        }
    }
}

// The last byte has its sign bit set as well, and the result must still be +0.
TEST(SixByteRealZero, IsZeroWhateverTheOtherBytesHold) {
    EXPECT_SAME_BITS(Extended(), ToExtended(Bytes({0x00, 0xFF, 0x12, 0x34, 0x56, 0x80})));
}

}  // namespace
}  // namespace eolica
