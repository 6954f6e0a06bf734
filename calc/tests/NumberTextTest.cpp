// SPDX-License-Identifier: MIT
// Number texts: the strict reading syntax with its codes and partial values,
// the decimal scaling, hostile lengths, and the fixed and scientific writing.
#include "NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Exact.h"
#include "ExpansionDigits.h"
#include "ExtendedBits.h"
#include "internal/DecimalExpansion.h"

namespace eolica {
namespace {

Extended Int(std::int64_t v) { return Extended::FromInteger(v); }
// The expected values from the exact model, not from the arithmetic that
// the reader and the writer use: a / b rounded once.
Extended Ratio(std::int64_t a, std::int64_t b) { return oracle::ReferenceDivide(Int(a), Int(b)).value; }
Extended Sum(const Extended& a, const Extended& b) { return oracle::ReferenceAdd(a, b).value; }
Extended Product(const Extended& a, const Extended& b) { return oracle::ReferenceMultiply(a, b).value; }

struct ReadCase {
    std::string text;
    Extended value;
    std::int64_t code;
};

void ExpectReads(const ReadCase& c) {
    SCOPED_TRACE("text [" + c.text + "]");
    const ReadResult r = ReadNumber(c.text);
    EXPECT_EQ(c.code, r.code);
    EXPECT_SAME_BITS(c.value, r.value);
}

TEST(ReadNumberSyntax, AcceptsTheNumberForms) {
    const ReadCase cases[] = {
        {"10", Int(10), 0},
        {" 10", Int(10), 0},
        {"   -10", Int(-10), 0},
        {"+5", Int(5), 0},
        {"12.", Int(12), 0},
        {".5", Ratio(1, 2), 0},
        {".", Int(0), 0},
        {"1e2", Int(100), 0},
        {"1E2", Int(100), 0},
        {"1e+2", Int(100), 0},
        {"1e-2", Ratio(1, 100), 0},
        {"e5", Int(0), 0},
        {"-e5", Extended(true, 0, 0), 0},
        {"-0", Extended(true, 0, 0), 0},
        {"1.5", Ratio(15, 10), 0},
        {"0.1", Ratio(1, 10), 0},
        {"2.5e-3", Ratio(25, 10000), 0},
        {"007", Int(7), 0},
        {"1.25e1", Ratio(125, 10), 0},
        {"0e5119", Int(0), 0},
        {"0e5120", Extended::Infinity(), 0},
        {"-0e5120", Extended::Infinity(true), 0},
        {"5e-5120", Int(0), 0},
        {"-5e-5120", Extended(true, 0, 0), 0},
    };
    for (const auto& c : cases) ExpectReads(c);
}

TEST(ReadNumberSyntax, ReportsTheFirstMisfitAndThePartialDigits) {
    const ReadCase cases[] = {
        {"10 ", Int(10), 3},
        {"7,5", Int(7), 2},
        {"5e", Int(5), 3},
        {"abc", Int(0), 1},
        {"-", Int(0), 2},
        {" ", Int(0), 2},
        {"  +", Int(0), 4},
        {"", Int(0), 1},
        {"1.5x", Int(15), 4},
        {"1e5x", Int(1), 4},
        {"1.5e+x", Int(15), 6},
        {"-12.5e", Int(125), 7},
        {"1e+", Int(1), 4},
        {"\t1", Int(0), 1},  // only the blank is skipped
        {"1..2", Int(1), 3},
        {"--1", Int(0), 2},
        {"1-", Int(1), 2},
        {"1e2.5", Int(1), 4},
        {"12 34", Int(12), 3},
        {std::string("1\0" "2", 3), Int(1), 2},
        {"\xE0", Int(0), 1},
    };
    for (const auto& c : cases) ExpectReads(c);
}

// What a read gives, overflow included, for comparing two texts.
struct ReadOutcome {
    bool overflows = false;
    bool number = false;  // code 0
    Extended value;
};

ReadOutcome ReadOf(std::string_view text) {
    ReadOutcome outcome;
    try {
        const ReadResult r = ReadNumber(text);
        outcome.number = r.code == 0;
        outcome.value = r.value;
    } catch (const EOverflow&) {
        outcome.overflows = true;
    }
    return outcome;
}

void ExpectSameRead(std::string_view text, std::string_view shortForm, std::string_view trace) {
    const ReadOutcome whole = ReadOf(text);
    const ReadOutcome read = ReadOf(shortForm);
    EXPECT_EQ(read.overflows, whole.overflows) << trace;
    if (whole.overflows || read.overflows) return;
    EXPECT_EQ(read.number, whole.number) << trace;
    EXPECT_SAME_BITS(whole.value, read.value) << trace;
}

TEST(NumberScanner, FollowsTheSyntaxOfEveryShortTextInAnyPieces) {
    // Every text of up to five bytes from an alphabet of the syntax's
    // characters, fed whole and a byte at a time: a misfit exactly when
    // ReadNumber finds one, and a short form that reads the same.
    const std::string_view alphabet = "0 9.eE+-x";
    std::vector<std::string> texts = {""};
    for (std::size_t begin = 0, n = 0; n < 5; ++n) {
        const std::size_t end = texts.size();
        for (std::size_t i = begin; i < end; ++i) {
            for (const char c : alphabet) texts.push_back(texts[i] + c);
        }
        begin = end;
    }
    for (const std::string& text : texts) {
        if (text.empty()) continue;
        for (const std::size_t piece : {text.size(), std::size_t{1}, std::size_t{2}}) {
            NumberScanner scanner;
            for (std::size_t at = 0; at < text.size(); at += piece) scanner.Feed(text.substr(at, piece));
            scanner.Finish();
            const ReadOutcome whole = ReadOf(text);
            EXPECT_EQ(!scanner.Failed(), whole.number) << "[" << text << "]";
            EXPECT_EQ(IsNumberText(text), whole.number) << "[" << text << "]";
            ExpectSameRead(text, scanner.CalculationText(), "[" + text + "] as [" + scanner.CalculationText() + "]");
        }
    }
}

TEST(NumberScanner, KeepsLongTextsShortAndReadingTheSame) {
    const std::string zeros(100'000, '0');
    const std::string digits9(NumberScanner::kDigitLimit - 1, '9');
    const struct {
        std::string text;
        std::string shortForm;
    } cases[] = {
        {" -0.00" + zeros + "150e+3", "-150e-5120"},             // the scale clamped
        {zeros + "36", "36e0"},
        {"." + zeros + "5e100001", "5e0"},
        {"1e" + zeros + "99999999999999", "1e5120"},          // saturated, then clamped
        {"1e-" + zeros + "99999999999999", "1e-5120"},
        {"7" + zeros, std::string(NumberScanner::kDigitLimit, '7').replace(1, std::string::npos,
                                                                       NumberScanner::kDigitLimit - 1, '0')},
        {" -0.00150e+3", "-150e-2"},
        {digits9 + "e-9000", digits9 + "e-5120"},              // one digit under the limit: kept scaled
        {digits9 + "9" + "e-9000", digits9 + "9"},             // at it: the digits alone overflow
        {"7,5", "7x"},
        {zeros + "1x" + zeros, "1x"},
        {".e+7", "0e7"},
        {"1e", "1x"},
    };
    for (const auto& c : cases) {
        NumberScanner scanner;
        for (std::size_t at = 0; at < c.text.size(); at += 4099) scanner.Feed(std::string_view(c.text).substr(at, 4099));
        scanner.Finish();
        const std::string shortForm = scanner.CalculationText();
        const std::string head = c.text.substr(0, 20) + "... (" + std::to_string(c.text.size()) + ")";
        EXPECT_TRUE(shortForm == c.shortForm) << head << " gives " << shortForm.substr(0, 40) << "... ("
                                              << shortForm.size() << ")";
        ExpectSameRead(c.text, shortForm, head);
    }
}

TEST(ReadNumberDigits, FoldEachDigitInExtendedPrecision) {
    // Up to 19 digits are exact.
    ExpectReads({"1234567890123456789", Extended::FromUnsigned(1234567890123456789ULL), 0});
    ExpectReads({"18446744073709551615", Extended::FromUnsigned(UINT64_MAX), 0});
    // Beyond 2^64 each step rounds: 18446744073709551615 × 10 + 9 rounded.
    const Extended folded = Sum(Product(Extended::FromUnsigned(UINT64_MAX), Int(10)), Int(9));
    ExpectReads({"184467440737095516159", folded, 0});
    ExpectReads({"184467440737095516159x", folded, 22});
    // Leading zeros after the point only lower the scale.
    ExpectReads({"0.0000000001", oracle::ReferenceDivide(Int(1), Extended::FromUnsigned(10000000000ULL)).value, 0});
}

TEST(ReadNumberRange, OverflowsBeyondTheExtendedRange) {
    EXPECT_THROW(ReadNumber("1e4933"), EOverflow);
    EXPECT_THROW(ReadNumber("-2e4932"), EOverflow);
    EXPECT_NO_THROW(ReadNumber("1e4932"));
    // The accumulator itself overflows after about 4933 digits, even when
    // the text turns out malformed.
    EXPECT_THROW(ReadNumber(std::string(5000, '9') + "x"), EOverflow);
    // Below the range the value fades to zero silently.
    ExpectReads({"1e-5000", Int(0), 0});
    EXPECT_FALSE(ReadNumber("1e-4940").value.IsZero());  // a subnormal
}

TEST(ReadNumberHostileInput, StaysBoundedAndExact) {
    // A million digits after the point: the scale saturates to zero.
    ExpectReads({"0." + std::string(1000000, '0') + "1", Int(0), 0});
    // Exponent and scale cancel exactly, however long both are.
    ExpectReads({"0." + std::string(99999, '0') + "1e100000", Int(1), 0});
    // Exponents of any length saturate instead of wrapping.
    ExpectReads({"1e" + std::string(100000, '9'), Extended::Infinity(), 0});
    ExpectReads({"1e-" + std::string(100000, '9'), Int(0), 0});
    ExpectReads({"0e99999999999999999999999999999", Extended::Infinity(), 0});
    ExpectReads({"1e18446744073709551616", Extended::Infinity(), 0});
    // A million zeros read as zero; the failure position is exact.
    ExpectReads({std::string(1000000, '0') + "x", Int(0), 1000001});
}

struct WriteCase {
    Extended value;
    int decimals;
    std::string text;
};

TEST(WriteFixedText, WritesTwoDecimalsRoundedHalfUpOnTheDigits) {
    const WriteCase cases[] = {
        {Int(0), 2, "0.00"},
        {Ratio(1, 16), 2, "0.06"},
        {Ratio(1, 8), 2, "0.13"},
        {Ratio(-1, 8), 2, "-0.13"},
        {Ratio(-1, 1000), 2, "-0.00"},
        {Extended(true, 0, 0), 2, "-0.00"},
        {Int(12), 2, "12.00"},
        {Ratio(1095, 2), 2, "547.50"},
        {Sum(Extended::FromUnsigned(1000000000000000000ULL), Ratio(1, 2)), 2, "1000000000000000000.00"},
        // 2^120 - 2^56, the largest value written in fixed form.
        {Extended(false, 16383 + 119, ~std::uint64_t{0}), 2, "1329227995784915873000000000000000000.00"},
        {Int(4380), 2, "4380.00"},
        {Ratio(2, 3), 2, "0.67"},
        {Ratio(-2, 3), 2, "-0.67"},
        {Ratio(1999, 200), 2, "10.00"},  // 9.995: the carry runs out of the first digit
        {Ratio(19999, 200), 2, "100.00"},
        {Int(123456789), 2, "123456789.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, WriteFixed(c.value, c.decimals)) << Bits(c.value);
}

TEST(WriteFixedText, HonoursTheRequestedDecimals) {
    const WriteCase cases[] = {
        {Ratio(1, 2), 0, "1"},      // half up on the digits, not to even
        {Ratio(5, 2), 0, "3"},
        {Ratio(19, 2), 0, "10"},
        {Ratio(-1, 2), 0, "-1"},
        {Ratio(1, 4), 0, "0"},
        {Ratio(1, 8), 5, "0.12500"},
        {Int(7), -3, "7"},          // fewer than none is none
        // Digits past the 18 of the string are zeros.
        {Ratio(1, 3), 20, "0.33333333333333333000"},
        {Ratio(10, 3), 20, "3.33333333333333333000"},
        {Ratio(100, 3), 18, "33.333333333333333300"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, WriteFixed(c.value, c.decimals)) << Bits(c.value);
    // More than 216 decimals are cut to 216.
    EXPECT_EQ("1." + std::string(216, '0'), WriteFixed(Int(1), 216));
    EXPECT_EQ("1." + std::string(216, '0'), WriteFixed(Int(1), 1000));
}

TEST(WriteFixedText, SwitchesToTheScientificFormFromTwoToThe120) {
    const WriteCase cases[] = {
        {Extended(false, 16383 + 120, Extended::kIntegerBit), 2, " 1.3E+0036"},
        {ReadNumber("1.6e36").value, 2, " 1.6E+0036"},
        {ReadNumber("-1.6e36").value, 2, "-1.6E+0036"},
        {ReadNumber("1.05e37").value, 2, " 1.1E+0037"},
        {ReadNumber("9.96e37").value, 7, " 1.0E+0038"},  // carry: the exponent grows
        {ReadNumber("1.26e38").value, 0, " 1.3E+0038"},
        {ReadNumber("2.4e40").value, 2, " 2.4E+0040"},
        {ReadNumber("1e4931").value, 2, " 1.0E+4931"},
        {Extended(false, 0x7FFE, ~std::uint64_t{0}), 2, " 1.2E+4932"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, WriteFixed(c.value, c.decimals)) << Bits(c.value);
}

using internal::DecimalExpansion;
using internal::ExpandDecimal;

// An expansion given by its digit string (18 digits, or 19 with the
// leading "1"), as the tables below read best.
DecimalExpansion MakeDigits(bool negative, std::int32_t exponent, const std::string& digits) {
    return {negative, exponent, std::stoull(digits)};
}

std::string Describe(const DecimalExpansion& e) {
    return std::string(e.negative ? "-" : "+") + DigitString(e) + " D=" + std::to_string(e.exponent);
}

std::string PrintedFixed(const DecimalExpansion& e, int decimals) {
    std::string text = "left over";
    internal::PrintFixed(e, decimals, text);
    return text;
}

std::string PrintedScientific(const DecimalExpansion& e) {
    std::string text = "left over";
    internal::PrintScientific(e, text);
    return text;
}

TEST(ExpandDecimalDigits, GivesEighteenDigitsAndTheExponent) {
    const struct {
        Extended value;
        bool negative;
        std::int32_t exponent;
        std::string digits;
    } cases[] = {
        {Int(0), false, 0, "000000000000000000"},
        {Extended(true, 0, 0), true, 0, "000000000000000000"},
        {Extended(false, 0, 1), false, 0, "000000000000000000"},  // the smallest subnormal
        {Ratio(1, 8), false, 0, "012500000000000000"},
        {Ratio(-1095, 2), true, 2, "547500000000000000"},
        {Ratio(1, 100000), false, 0, "000001000000000000"},
        {Ratio(1, 3), false, 0, "033333333333333333"},
        {Ratio(2, 3), false, 0, "066666666666666667"},  // rounded at the 18th digit
        {Int(9), false, 0, "900000000000000000"},
        {Int(99), false, 1, "990000000000000000"},
        // Values the scaling leaves at 10 or more round to 10^18 and more:
        // a leading "1", then the 18 digits.
        {Int(10), false, 0, "1000000000000000000"},
        {Int(100), false, 1, "1000000000000000000"},
        {ReadNumber("99.9999999999999999999").value, false, 1, "1000000000000000000"},
        {Sum(Extended::FromUnsigned(1000000000000000000ULL), Ratio(1, 2)), false, 17, "1000000000000000000"},
        {Extended::FromUnsigned(999999999999999999ULL), false, 17, "999999999999999999"},
        // 2^120 - 2^56 and 2^120: the last fixed and the first scientific.
        {Extended(false, 16383 + 119, ~std::uint64_t{0}), false, 35, "1329227995784915873"},
        {Extended(false, 16383 + 120, Extended::kIntegerBit), false, 36, "132922799578491587"},
        {ReadNumber("1e4931").value, false, 4930, "1000000000000000000"},
        {Extended(true, 0x7FFE, ~std::uint64_t{0}), true, 4931, "1189731495357231765"},
    };
    for (const auto& c : cases) {
        const DecimalExpansion e = ExpandDecimal(c.value);
        SCOPED_TRACE(Bits(c.value));
        EXPECT_EQ(c.negative, e.negative);
        EXPECT_EQ(c.exponent, e.exponent);
        EXPECT_EQ(c.digits, DigitString(e));
    }
}

struct FormatCase {
    DecimalExpansion digits;
    int decimals;
    std::string text;
};

TEST(PrintFixedText, PrintsTheIntegerDigitsAndRoundsHalfUpOnTheDigits) {
    const std::string nines(18, '9');
    const FormatCase cases[] = {
        {MakeDigits(false, 0, "012500000000000000"), 2, "0.13"},
        {MakeDigits(false, 0, "012500000000000000"), 0, "0"},
        {MakeDigits(false, 0, "012400000000000000"), 2, "0.12"},
        {MakeDigits(true, 0, "000000000000000000"), 2, "-0.00"},
        {MakeDigits(true, 0, "000100000000000000"), 2, "-0.00"},
        {MakeDigits(false, 2, "547500000000000000"), 2, "547.50"},
        {MakeDigits(false, 2, "547500000000000000"), 0, "548"},
        // 9.99...: the carry runs out of the first digit and adds a "1".
        {MakeDigits(false, 0, nines), 2, "10.00"},
        {MakeDigits(true, 0, nines), 0, "-10"},
        {MakeDigits(false, 0, nines), 16, "10.0000000000000000"},
        {MakeDigits(false, 0, nines), 17, "9.99999999999999999"},
        {MakeDigits(false, 1, nines), 2, "100.00"},
        // The digit past the 18th is "0": nothing rounds there.
        {MakeDigits(false, 0, nines), 18, "9.999999999999999990"},
        {MakeDigits(false, 0, "000000000000000005"), 16, "0.0000000000000001"},
        {MakeDigits(false, 0, "000000000000000005"), 17, "0.00000000000000005"},
        // The 19-digit string: its leading "1" is one more integer digit.
        {MakeDigits(false, 0, "1000000000000000000"), 2, "10.00"},
        {MakeDigits(false, 1, "1000000000000000000"), 0, "100"},
        {MakeDigits(false, 17, "1000000000000000000"), 2, "1000000000000000000.00"},
        {MakeDigits(false, 0, "1999999999999999999"), 1, "20.0"},
        // The widest texts: 37 integer digits, the last 18 of them past
        // the string, so nothing rounds.
        {MakeDigits(false, 35, "1329227995784915873"), 2, "1329227995784915873000000000000000000.00"},
        {MakeDigits(true, 35, "1599999999999999999"), 0, "-1599999999999999999" + std::string(18, '0')},
        {MakeDigits(false, 35, "1599999999999999999"), 216,
         "1599999999999999999" + std::string(18, '0') + "." + std::string(216, '0')},
        // The point among the zeros past the string, and the longest texts.
        {MakeDigits(false, 20, "1234567890123456789"), 3, "1234567890123456789000.000"},
        {MakeDigits(true, 0, "100000000000000000"), 216, "-1." + std::string(216, '0')},
        {MakeDigits(false, 0, "000000000000000001"), 216,
         "0.00000000000000001" + std::string(199, '0')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, PrintedFixed(c.digits, c.decimals)) << Describe(c.digits) << " decimals " << c.decimals;
    }
}

TEST(PrintScientificText, WritesTwoDigitsAndAFourDigitExponent) {
    const FormatCase cases[] = {
        {MakeDigits(false, 36, "160000000000000000"), 0, " 1.6E+0036"},
        {MakeDigits(true, 36, "160000000000000000"), 0, "-1.6E+0036"},
        // Half up by the third digit only.
        {MakeDigits(false, 36, "105000000000000000"), 0, " 1.1E+0036"},
        {MakeDigits(false, 36, "104999999999999999"), 0, " 1.0E+0036"},
        {MakeDigits(false, 36, "194999999999999999"), 0, " 1.9E+0036"},
        // A carry out of the two digits gives "1.0" and one more in the exponent.
        {MakeDigits(false, 37, "996000000000000000"), 0, " 1.0E+0038"},
        {MakeDigits(true, 99, "995000000000000000"), 0, "-1.0E+0100"},
        {MakeDigits(false, 36, "994999999999999999"), 0, " 9.9E+0036"},
        // The leading "1" of a 19-digit string is the first digit and adds
        // one to the exponent; its two digits round up to "20" at most.
        {MakeDigits(false, 35, "1329227995784915873"), 0, " 1.3E+0036"},
        {MakeDigits(false, 36, "1999999999999999999"), 0, " 2.0E+0037"},
        {MakeDigits(false, 36, "1949999999999999999"), 0, " 1.9E+0037"},
        {MakeDigits(false, 4931, "1189731495357231765"), 0, " 1.2E+4932"},
        {MakeDigits(false, 9997, "100000000000000000"), 0, " 1.0E+9997"},
        // Negative exponents, which no expansion has, keep their sign.
        {MakeDigits(false, -5, "123000000000000000"), 0, " 1.2E-0005"},
        {MakeDigits(true, -9999, "123000000000000000"), 0, "-1.2E-9999"},
        {MakeDigits(true, -1, "995000000000000000"), 0, "-1.0E+0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, PrintedScientific(c.digits)) << Describe(c.digits);
}

TEST(WriteFixedText, WritesValuesNoStoredRealCanHold) {
    EXPECT_EQ("INF", WriteFixed(Extended::Infinity(), 2));
    EXPECT_EQ("-INF", WriteFixed(Extended::Infinity(true), 2));
    EXPECT_EQ("NAN", WriteFixed(Extended(false, 0x7FFF, 0xC000000000000000ULL), 2));
    EXPECT_EQ("0.00", WriteFixed(Extended(false, 0, 1), 2));  // the smallest subnormal
}

}  // namespace
}  // namespace eolica
