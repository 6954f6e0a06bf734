// SPDX-License-Identifier: MIT
// The fixed-notation writer's two stages: the decimal step, which turns a
// finite extended value into one integer and a decimal exponent, and one
// printer for each written form. WriteFixed is the two in sequence.
// Internal to the calculation.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "Extended.h"
#include "NumberText.h"
#include "internal/Arithmetic.h"
#include "internal/Inline.h"
#include "internal/PowersOfTen.h"

namespace eolica::internal {

/// The number of digits of a decimal expansion, before a rounding that
/// reaches 10 puts a leading "1" in front of them.
inline constexpr int kExpansionDigits = 18;

/// The largest decimal exponent printed in fixed notation: from 2^120 on
/// (about 1.329 × 10^36) the value is printed in the scientific form.
inline constexpr int kMaxFixedExponent = 35;

/// The decimal step's result for a finite value: its sign, a decimal
/// exponent D and the magnitude to 18 significant digits as one integer N
/// below 2 × 10^18, so that |x| is about N × 10^(D - 17). N's decimal
/// digits, padded to 18 with leading zeros, are the expansion's digit
/// string; from 10^18 on (the scaled value rounded up to 10) there are 19
/// of them, the first a "1".
///
/// Example: 0.125 is {false, 0, 12500000000000000}; 10, left at 10 by the
/// scaling, is {false, 0, 1000000000000000000}; 2^120 - 2^56 is
/// {false, 35, 1329227995784915873}.
struct DecimalExpansion {
    bool negative = false;
    std::int32_t exponent = 0;  ///< D
    std::uint64_t integer = 0;  ///< N
};

// The first integer with 19 digits: an expansion from here on has the
// leading "1".
inline constexpr std::uint64_t kTenToThe18 = kExactPowersOfTen[kExpansionDigits];

// The power-of-two exponent b of a finite non-zero m = f × 2^b, 1 <= f < 2.
EOLICA_INLINE std::int64_t BinaryExponent(const Extended& m) {
    assert(m.IsFinite() && m.significand != 0);
    std::int64_t exponent = m.exponent == 0 ? 1 : m.exponent;
    for (std::uint64_t s = m.significand; (s & Extended::kIntegerBit) == 0; s <<= 1) --exponent;
    return exponent - Extended::kBias;
}

// Whether a finite m >= 0 is 10 or more. With its integer bit set (or a
// zero exponent field, a value below 2^-16381) the fields order it
// directly: 10 is 1.25 × 2^3; other encodings are compared by value.
EOLICA_INLINE bool AtLeastTen(const Extended& m) {
    constexpr std::uint16_t kTenExponent = Extended::kBias + 3;
    constexpr std::uint64_t kTenSignificand = 0xA000000000000000ULL;
    if (m.exponent == 0) return false;
    if ((m.significand & Extended::kIntegerBit) == 0) return !Less(m, Extended::FromUnsigned(10));
    return m.exponent > kTenExponent || (m.exponent == kTenExponent && m.significand >= kTenSignificand);
}

// m / 10^step for m >= 10 and 1 <= step <= log10(m), as the scaling
// gives it: one factor 10^step when step < 32.
EOLICA_INLINE Extended DivideByPowerOfTenStep(const Extended& m, std::int64_t step) {
    if (step < static_cast<std::int64_t>(std::size(kPowersOfTen))) {
        return DivideByPowerOfTen(m, static_cast<std::size_t>(step));
    }
    return ScaleByPowerOfTen(m, static_cast<int>(-step));
}

// "00" to "99", two characters each.
inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes `count` digits so that they end at end and returns where they
// start: first `zeros` of them "0" (as many as count allows, taken off
// zeros), then the last decimal digits of value, taken off value.
EOLICA_INLINE char* PutDigitsBackward(char* end, std::uint64_t& value, int& zeros, int count) {
    if (zeros > 0) [[unlikely]] {
        const int padding = std::min(zeros, count);
        end -= padding;
        std::fill_n(end, padding, '0');
        zeros -= padding;
        count -= padding;
    }
    for (; count >= 2; count -= 2) {
        const auto pair = static_cast<std::size_t>(value % 100);
        value /= 100;
        end -= 2;
        std::copy_n(kDigitPairs.data() + 2 * pair, 2, end);
    }
    if (count == 1) {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return end;
}

/// The decimal step of a finite x (asserted): m = |x| is brought into
/// [1, 16) by powers of ten counted in D when it is 10 or more (else D = 0
/// and m stays), then m × 10^17 is rounded to an integer, ties to even.
/// The sign is x's sign bit.
///
/// Example: ExpandDecimal(-547.5) is {true, 2, 547500000000000000};
/// ExpandDecimal(0) is {false, 0, 0}.
EOLICA_INLINE DecimalExpansion ExpandDecimal(const Extended& x) {
    assert(x.IsFinite());
    DecimalExpansion e;
    e.negative = x.negative;
    Extended m = Abs(x);

    // Bring m into [1, 16) by powers of ten, counting them in D. The
    // estimate b × 19728 / 65536 stays below b × log10(2), so each step
    // divides by at most m's own magnitude.
    std::int64_t decimalExponent = 0;
    if (AtLeastTen(m)) {
        for (;;) {
            // floor(b × 19728 / 2^16): the arithmetic shift floors.
            const std::int64_t step = (BinaryExponent(m) * 19728) >> 16;
            if (step == 0) break;
            m = DivideByPowerOfTenStep(m, step);
            decimalExponent += step;
        }
    }
    // At most log10 of the largest finite value, about 4932.
    e.exponent = static_cast<std::int32_t>(decimalExponent);

    // m × 10^17 rounded to an integer, ties to even: Multiply and
    // RoundToInteger, inline for the normal product every m from 2^-16326
    // on gives.
    constexpr Extended kTenToThe17 = Extended::FromUnsigned(kExactPowersOfTen[kExpansionDigits - 1]);
    const Extended product = MultiplyInline(m, kTenToThe17);
    e.integer = product.exponent != 0 ? RoundedInteger(product) : ToUnsigned(RoundToInteger(product));
    return e;
}

/// Fixed notation of an expansion with D in 0..35 and 0..216 decimals
/// (asserted), written into out: "-" when negative, the integer digits
/// (D + 1, or D + 2 with the leading "1"), "." and the decimals when there
/// are any. The digits are the digit string followed by zeros, rounded half
/// up by the one after the last printed; a carry out of the first digit
/// adds a leading "1".
///
/// Example: {false, 0, 12500000000000000} with 2 decimals is "0.13";
/// {true, 0, 999999999999999999} with 0 decimals is "-10".
EOLICA_INLINE void PrintFixed(const DecimalExpansion& e, int decimals, std::string& text) {
    assert(e.exponent >= 0 && e.exponent <= kMaxFixedExponent);
    assert(decimals >= 0 && decimals <= kMaxDecimals);
    assert(e.integer < 2 * kTenToThe18);
    const int count = kExpansionDigits + (e.integer >= kTenToThe18 ? 1 : 0);
    const int printed = e.exponent + 1 + (count - kExpansionDigits) + decimals;
    int integerDigits = printed - decimals;
    std::uint64_t value = e.integer;
    int zeros = 0;  // printed digits past the digit string, all "0"
    if (printed < count) {
        // The digit deciding the rounding is one of the integer's: the
        // printed digits are the integer without its last k + 1 digits, plus
        // 1 when the first dropped is 5 or more. Adding 5 × 10^k before
        // dropping them does both; the sum stays below 2 × 10^18 + 5 × 10^17
        // < 2^64. A carry out of the first digit makes one more.
        const auto k = static_cast<std::size_t>(count - printed - 1);
        value = FloorDivideByPowerOfTen(value + 5 * kExactPowersOfTen[k], k + 1);
        if (value >= kExactPowersOfTen[static_cast<std::size_t>(printed)]) ++integerDigits;
    } else {
        // Every digit of the string is printed, then zeros: nothing rounds.
        zeros = printed - count;
    }
    // Written in place from the last character, its length known: the
    // decimals, the point, the integer digits (leading zeros kept), the sign.
    text.resize(static_cast<std::size_t>((e.negative ? 1 : 0) + integerDigits + (decimals > 0 ? 1 : 0) + decimals));
    char* q = text.data() + text.size();
    q = PutDigitsBackward(q, value, zeros, decimals);
    if (decimals > 0) *--q = '.';
    q = PutDigitsBackward(q, value, zeros, integerDigits);
    if (e.negative) *--q = '-';
    assert(q == text.data() && value == 0 && zeros == 0);
}

/// Scientific notation of an expansion, always 10 characters, written into
/// out: a blank or "-", the first two digits rounded half up by the third
/// as "d.d", "E", the exponent's sign and four exponent digits. The
/// exponent is D, plus 1 for the leading "1" of a 19-digit string, plus 1
/// for a carry out of the two digits. D must lie in -9999..9997 (asserted).
///
/// Example: {false, 36, 160000000000000000} is " 1.6E+0036";
/// {false, 36, 996000000000000000} is " 1.0E+0037".
EOLICA_INLINE void PrintScientific(const DecimalExpansion& e, std::string& out) {
    assert(e.exponent >= -9999 && e.exponent <= 9997);
    assert(e.integer < 2 * kTenToThe18);
    // The digit string's first three digits are the integer over 10^15, or
    // over 10^16 with the leading "1". Two are kept, rounded half up by the
    // third; a rounding that reaches 100 gives "1.0" and one more in the
    // exponent.
    const bool extraOne = e.integer >= kTenToThe18;
    const auto three = static_cast<std::uint32_t>(FloorDivideByPowerOfTen(e.integer, extraOne ? 16 : 15));
    std::uint32_t two = three / 10 + (three % 10 >= 5 ? 1 : 0);
    const bool carried = two == 100;
    if (carried) two = 10;
    const std::int32_t exponent = e.exponent + (extraOne ? 1 : 0) + (carried ? 1 : 0);
    // The sign or a blank, the two digits around the point, "E", the
    // exponent's sign and its four digits.
    char text[10] = {e.negative ? '-' : ' ', static_cast<char>('0' + two / 10), '.', static_cast<char>('0' + two % 10),
                     'E', exponent < 0 ? '-' : '+'};
    std::int32_t rest = exponent < 0 ? -exponent : exponent;
    for (std::size_t i = 10; i-- > 6; rest /= 10) text[i] = static_cast<char>('0' + rest % 10);
    out.assign(text, sizeof text);
}

}  // namespace eolica::internal
