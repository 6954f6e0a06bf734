// SPDX-License-Identifier: MIT
// The reader and the decimal expansion compute their common cases in
// integers. These tests redo those cases step by step with the extended
// operations (fold each digit as accumulator × 10 + digit, scale by the
// power of ten, multiply by 10^17 and round) and require the same bits,
// around every boundary where the integer paths hand over to the general
// ones: 19 and 20 digits, scales of -19 and -20, long exponents, m near
// 2^-64, 10 and 16, exact halves.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ExtendedBits.h"
#include "NumberText.h"
#include "ExpansionDigits.h"
#include "internal/DecimalExpansion.h"
#include "internal/PowersOfTen.h"

namespace eolica {
namespace {

using internal::DecimalExpansion;
using internal::ExpandDecimal;
using internal::kExpansionDigits;
using internal::kMaxFixedExponent;
using internal::PowerOfTen;
using internal::ScaleByPowerOfTen;

// Adds 1 at digits[last], carrying to the left; true when the carry runs
// out of the first digit.
bool RoundUpAt(std::string& digits, std::size_t last) {
    for (std::size_t i = last + 1; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// Fixed notation made on the digit string, character by character: the
// D + 1 integer digits (one more with the leading "1") and the decimals,
// zeros past the string, rounded half up by the next digit.
std::string FixedFromDigitString(const DecimalExpansion& e, int decimals) {
    std::string digits = DigitString(e);
    const std::size_t integerCount =
        static_cast<std::size_t>(e.exponent + 1) + digits.size() - static_cast<std::size_t>(kExpansionDigits);
    const std::size_t printed = integerCount + static_cast<std::size_t>(decimals);
    if (digits.size() < printed + 1) digits.resize(printed + 1, '0');
    const char next = digits[printed];
    digits.resize(printed);
    std::size_t integerDigits = integerCount;
    if (next >= '5' && RoundUpAt(digits, printed - 1)) {
        digits.insert(digits.begin(), '1');
        ++integerDigits;
    }
    if (decimals > 0) digits.insert(integerDigits, ".");
    return (e.negative ? "-" : "") + digits;
}

// The scientific form made on the digit string: two digits rounded half up
// by the third, the exponent D, one more for the leading "1" and one more
// for a carry out of the two.
std::string ScientificFromDigitString(const DecimalExpansion& e) {
    const std::string digits = DigitString(e);
    std::string head = digits.substr(0, 2);
    int exponent = e.exponent + static_cast<int>(digits.size()) - kExpansionDigits;
    if (digits[2] >= '5' && RoundUpAt(head, 1)) {
        head = "10";
        ++exponent;
    }
    std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    power.insert(0, 4 - power.size(), '0');
    return std::string(e.negative ? "-" : " ") + head[0] + "." + head[1] + "E" + (exponent < 0 ? "-" : "+") + power;
}

// The value of a valid text of digits, an optional point and an optional
// exponent, as the reader's steps define it, with extended operations only.
Extended ReadBySteps(const std::string& mantissa, int exponent) {
    Extended accumulator;
    int scale = 0;
    bool afterPoint = false;
    for (const char c : mantissa) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        accumulator = Add(Multiply(accumulator, Extended::FromUnsigned(10)),
                          Extended::FromUnsigned(static_cast<std::uint64_t>(c - '0')));
        if (afterPoint) --scale;
    }
    const int n = exponent + scale;
    return n == 0 ? accumulator : ScaleByPowerOfTen(accumulator, n);
}

TEST(ReadNumberIntegerPath, GivesTheBitsOfTheFoldAndScaleSteps) {
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (int digits = 1; digits <= 21; ++digits) {
        for (int pointAt = -1; pointAt <= digits; ++pointAt) {
            for (const int exponent : {0, 1, -1, 5, -25, 19, -19, 9999, -9999}) {
                for (int round = 0; round < 4; ++round) {
                    std::string mantissa;
                    for (int i = 0; i < digits; ++i) {
                        // All nines at the first round: the 64-bit edge.
                        mantissa += round == 0 ? '9' : static_cast<char>('0' + NextPattern(state) % 10);
                        if (i + 1 == pointAt) mantissa += '.';
                    }
                    if (pointAt == 0) mantissa.insert(mantissa.begin(), '.');
                    const std::string text =
                        mantissa + (exponent != 0 || round == 3 ? std::string("e").append(std::to_string(exponent)) : "");
                    const int n = exponent;
                    if (n >= 5000 || n <= -5000) {
                        // Beyond the reach of the scaling in a few digits:
                        // only the code is checked here.
                        EXPECT_EQ(ReadNumber(text).code, 0) << text;
                        continue;
                    }
                    const ReadResult read = ReadNumber(text);
                    ASSERT_EQ(read.code, 0) << text;
                    EXPECT_EQ(Bits(read.value), Bits(ReadBySteps(mantissa, n))) << text;
                    const ReadResult negative = ReadNumber("  -" + text);
                    EXPECT_EQ(Bits(negative.value), Bits(Negate(ReadBySteps(mantissa, n)))) << text;
                }
            }
        }
    }
}

TEST(ReadNumberIntegerPath, FoldsTwentyDigitsAroundTheTopOf64Bits) {
    // Twenty digits D stay an exact integer while D <= 2^64 - 7 (one more
    // digit could still be folded onto the first 19); the reader tells that
    // from the first significant digit and D modulo 2^64. Every side of
    // that edge, with leading zeros (in the string and before it), with the
    // point at every place and with scales that take the integer and the
    // general paths.
    const std::vector<std::string> twenty = {
        "18446744073709551609", "18446744073709551610", "18446744073709551615", "18446744073709551616",
        "18446744073709551617", "18446744073709551599", "10000000000000000000", "10000000000000000001",
        "19999999999999999999", "11553255926290448384", "11553255926290448383", "09999999999999999999",
        "00000000000000000001", "00000000000000000000", "20000000000000000000", "29999999999999999999",
        "99999999999999999999", "01844674407370955161"};
    for (const std::string& significant : twenty) {
        const std::string digits = (significant[0] == '1' ? "000" : "") + significant;
        for (int pointAt = -1; pointAt <= static_cast<int>(digits.size()); ++pointAt) {
            std::string mantissa = digits;
            if (pointAt >= 0) mantissa.insert(static_cast<std::size_t>(pointAt), ".");
            for (const int exponent : {0, 3, -3, 19, -19, 20, -40, 4000, -4000}) {
                const std::string text = mantissa + "e" + std::to_string(exponent);
                const ReadResult read = ReadNumber(text);
                ASSERT_EQ(read.code, 0) << text;
                EXPECT_EQ(Bits(read.value), Bits(ReadBySteps(mantissa, exponent))) << text;
                EXPECT_EQ(Bits(ReadNumber("-" + text).value), Bits(Negate(ReadBySteps(mantissa, exponent)))) << text;
            }
        }
    }
}

TEST(ReadNumberIntegerPath, StopsAtTheFirstNonDigitOfARunOfEight) {
    // Runs of eight or more digits are checked eight bytes at a time: a
    // byte just outside "0" to "9", one that carries when the check adds
    // to it, or any other, at any place of the run, must end the number
    // there, with the digits before it as the value.
    const std::string run = "1234567890987654321";
    for (const char bad : {'/', ':', '\xFA', '\xFF', '\x80', '\0', ' ', '\xB0', '\xF9'}) {
        for (std::size_t at = 0; at < run.size(); ++at) {
            for (const std::string& prefix : {std::string(), std::string("  +"), std::string("9.")}) {
                if (bad == ' ' && prefix.empty() && at == 0) continue;  // a leading blank
                std::string text = prefix + run;
                text[prefix.size() + at] = bad;
                const ReadResult read = ReadNumber(text);
                EXPECT_EQ(read.code, static_cast<std::int64_t>(prefix.size() + at + 1)) << text;
                // On failure the value is the digits read so far, unscaled.
                const std::string digitsBefore = (prefix == "9." ? "9" : "") + run.substr(0, at);
                EXPECT_EQ(Bits(read.value), Bits(ReadBySteps(digitsBefore.empty() ? "0" : digitsBefore, 0))) << text;
            }
        }
    }
}

TEST(ReadNumberIntegerPath, DividesByEachPowerOfTenAsTheExtendedDivision) {
    // An integer of up to 20 digits over 10^n, n = 1..19, is one correctly
    // rounded division of two exact values: the integer path must give
    // Divide's bits. The integers lie next to multiples of 10^n (quotients
    // exact or just off), at the powers of two where the operands' shifts
    // change, and at the top of 64 bits.
    std::uint64_t state = 0x8CB92BA72F3D8DD7ULL;
    std::uint64_t power = 1;
    for (int n = 1; n <= 19; ++n) {
        power *= 10;
        std::vector<std::uint64_t> integers = {1, 2, 3, 7, UINT64_MAX, UINT64_MAX - 1,
                                               std::uint64_t{1} << 63};
        for (const std::uint64_t k : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3},
                                      UINT64_MAX / power, UINT64_MAX / power / 2 + 1, NextPattern(state) % (UINT64_MAX / power) + 1}) {
            for (const std::uint64_t multiple : {k * power, k * power - 1, k * power + 1}) integers.push_back(multiple);
        }
        for (int bit = 0; bit < 64; ++bit) {
            const std::uint64_t two = std::uint64_t{1} << bit;
            integers.insert(integers.end(), {two, two + 1, two - 1, two | (NextPattern(state) & (two - 1))});
        }
        for (const std::uint64_t a : integers) {
            if (a == 0) continue;
            const std::string text = std::to_string(a) + "e-" + std::to_string(n);
            const ReadResult read = ReadNumber(text);
            ASSERT_EQ(read.code, 0) << text;
            EXPECT_EQ(Bits(read.value), Bits(Divide(Extended::FromUnsigned(a), PowerOfTen(n)))) << text;
        }
    }
}

TEST(DecimalExpansionIntegerPath, GivesTheDigitsOfTheRoundedProduct) {
    std::uint64_t state = 0xD1B54A32D192ED03ULL;
    auto check = [](const Extended& m) {
        const std::uint64_t integer =
            ToUnsigned(RoundToInteger(Multiply(m, PowerOfTen(kExpansionDigits - 1))));
        const DecimalExpansion e = ExpandDecimal(m);
        EXPECT_EQ(e.exponent, 0);
        EXPECT_EQ(e.integer, integer) << Bits(m);
    };
    // Below 10 the expansion is the rounded product of m itself; the
    // integer path covers 2^-64 to 10, the general one what lies below.
    for (int unbiased = -70; unbiased <= 3; ++unbiased) {
        const auto exponent = static_cast<std::uint16_t>(Extended::kBias + unbiased);
        for (int round = 0; round < 200; ++round) {
            std::uint64_t significand = NextPattern(state) | Extended::kIntegerBit;
            if (round < 20) significand &= ~std::uint64_t{0} << (round * 3);  // short significands
            const Extended m(false, exponent, significand);
            if (unbiased == 3 && !Less(m, Extended::FromUnsigned(10))) continue;
            check(m);
        }
    }
    // Significands whose product with 10^17 = 5^17 × 2^17 lies exactly half
    // way between two 64-bit values (the low 56 or 57 of its 120 or 121
    // bits are 100...0): sig × 5^17 ≡ 2^38 mod 2^39, or 2^39 mod 2^40.
    std::uint64_t five17 = 1;
    for (int i = 0; i < 17; ++i) five17 *= 5;
    std::uint64_t inverse = five17;  // Newton: the inverse of an odd number mod 2^64
    for (int i = 0; i < 6; ++i) inverse *= 2 - five17 * inverse;
    for (const int bit : {38, 39}) {
        const std::uint64_t low = (inverse << bit) & ((std::uint64_t{1} << (bit + 1)) - 1);
        for (int round = 0; round < 300; ++round) {
            const std::uint64_t significand =
                ((NextPattern(state) << (bit + 1)) | low) | Extended::kIntegerBit;
            for (int unbiased = -66; unbiased <= 3; unbiased += 3) {
                const Extended m(false, static_cast<std::uint16_t>(Extended::kBias + unbiased), significand);
                if (unbiased < 3 || Less(m, Extended::FromUnsigned(10))) check(m);
            }
        }
    }
    // Products exactly half way between two integers round to even: k + 1/2
    // for small k, divided by 10^17 and rounded, lands next to them.
    for (std::uint64_t k = 0; k < 2000; ++k) {
        check(Divide(Extended::FromUnsigned(2 * k + 1), Multiply(Extended::FromUnsigned(2), PowerOfTen(17))));
    }
}

TEST(DecimalExpansionIntegerPath, ScalesByTheSameQuotientAsTheExtendedDivision) {
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (int unbiased = 4; unbiased <= 140; ++unbiased) {
        for (int round = 0; round < 50; ++round) {
            const Extended x(round % 2 == 0, static_cast<std::uint16_t>(Extended::kBias + unbiased),
                             NextPattern(state) | Extended::kIntegerBit);
            // The steps of the expansion with extended operations.
            Extended m = Abs(x);
            int exponent = 0;
            for (;;) {
                const std::int64_t b = m.exponent - Extended::kBias;
                const std::int64_t step = b * 19728 / 65536;
                if (step == 0) break;
                m = ScaleByPowerOfTen(m, static_cast<int>(-step));
                exponent += static_cast<int>(step);
            }
            const std::uint64_t integer =
                ToUnsigned(RoundToInteger(Multiply(m, PowerOfTen(kExpansionDigits - 1))));
            const DecimalExpansion e = ExpandDecimal(x);
            EXPECT_EQ(e.exponent, exponent) << Bits(x);
            EXPECT_EQ(e.negative, x.negative);
            EXPECT_EQ(e.integer, integer) << Bits(x);
        }
    }
}

TEST(WriteFixedIntegerPath, GivesTheTextOfTheRoundedDigitString) {
    // Fixed notation is cut and rounded from the 18-digit string; the
    // writer does it on the expansion's integer. Both must give the same
    // text on each side of its handover (the deciding digit the last of the
    // string or past it), for carries through every printed digit (9.995,
    // 999.5), values below 1, negative values, both 18- and 19-digit
    // strings and the longest texts.
    std::uint64_t state = 0xA0761D6478BD642FULL;
    std::vector<Extended> values;
    for (const char* text : {"9.995", "99.995", "999.5", "0.005", "0.0049", "0.5", "1.5", "9.5", "10", "15.5",
                             "99999999999999999.5", "999999999999999999", "0.999999999999999999", "123456.785",
                             "1e17", "1.6e17", "9.999999999999999995e16", "0", "1e-30", "4380", "93878.6"}) {
        const ReadResult read = ReadNumber(text);
        ASSERT_EQ(read.code, 0) << text;
        values.push_back(read.value);
        values.push_back(Negate(read.value));
    }
    for (int unbiased = -70; unbiased < 120; ++unbiased) {
        for (int round = 0; round < 6; ++round) {
            std::uint64_t significand = NextPattern(state) | Extended::kIntegerBit;
            if (round < 2) significand &= 0xFFFFFFFFFF000000ULL;  // stored values
            values.emplace_back(round % 2 == 0, static_cast<std::uint16_t>(Extended::kBias + unbiased), significand);
        }
    }
    for (const Extended& x : values) {
        const DecimalExpansion e = ExpandDecimal(x);
        if (e.exponent > kMaxFixedExponent) continue;
        for (int decimals = 0; decimals <= 22; ++decimals) {
            EXPECT_EQ(WriteFixed(x, decimals), FixedFromDigitString(e, decimals)) << Bits(x) << " " << decimals;
        }
        for (const int decimals : {37, 100, 216}) {
            EXPECT_EQ(WriteFixed(x, decimals), FixedFromDigitString(e, decimals)) << Bits(x) << " " << decimals;
        }
    }
}

TEST(WriteFixedIntegerPath, GivesTheScientificTextOfTheDigitString) {
    // From 2^120 on the writer takes the scientific form's two digits and
    // exponent from the expansion's integer: the same text as formatting
    // its digit string, for carries that reach "10" (9.95e40), 19-digit
    // strings, the largest exponents and negative values.
    std::uint64_t state = 0x3C6EF372FE94F82BULL;
    std::vector<Extended> values;
    for (const char* text : {"1.6e36", "9.95e40", "9.949e40", "9.999999e100", "1.05e37", "1.049999e37",
                             "5e4931", "1.18973149535723176e4932", "2e36", "9.5e36", "1e4000"}) {
        const ReadResult read = ReadNumber(text);
        ASSERT_EQ(read.code, 0) << text;
        values.push_back(read.value);
    }
    values.push_back(Extended(false, Extended::kMaxExponent - 1, ~std::uint64_t{0}));  // the largest finite
    values.push_back(Extended(false, Extended::kBias + 120, Extended::kIntegerBit));  // 2^120
    for (int unbiased = 120; unbiased < 16384; unbiased += 7) {
        std::uint64_t significand = NextPattern(state) | Extended::kIntegerBit;
        if (unbiased % 3 == 0) significand = ~std::uint64_t{0} << (NextPattern(state) % 40);  // long runs of ones
        values.emplace_back(false, static_cast<std::uint16_t>(Extended::kBias + unbiased), significand);
    }
    for (const Extended& x : values) {
        for (const Extended& v : {x, Negate(x)}) {
            const DecimalExpansion e = ExpandDecimal(v);
            ASSERT_GT(e.exponent, kMaxFixedExponent) << Bits(v);
            EXPECT_EQ(WriteFixed(v, 2), ScientificFromDigitString(e)) << Bits(v);
        }
    }
}

}  // namespace
}  // namespace eolica
