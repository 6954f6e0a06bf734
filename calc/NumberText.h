// SPDX-License-Identifier: MIT
// Conversions between 8-bit number texts and extended values. Both are
// independent of any locale: the decimal separator is always ".", and there
// is no digit grouping.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Extended.h"
#include "internal/ShortForm.h"

namespace eolica {

/// What ReadNumber gives: the value, always, and the code: 0 when the whole
/// text is a number, else the 1-based position of the first character that
/// does not fit (the text's length + 1 when the text ended where a character
/// was still required). The code is 64-bit so that no text length can
/// overflow it.
struct ReadResult {
    Extended value;
    std::int64_t code = 0;
};

namespace internal {

/// ReadNumber for any text; ReadNumber itself reads the texts under eight
/// characters and finishes the commonest of them inline.
ReadResult ReadNumberText(std::string_view text);

/// ReadNumber for a text that is not in the short form (ScanShort false).
ReadResult ReadNumberGeneral(std::string_view text);

/// ReadNumber for a short form whose value ShortValue does not give: its
/// digits' fold, scale and sign.
ReadResult ReadShortRest(std::uint64_t digits, std::int64_t scale, bool negative);

/// The result of a number read in full: the magnitude with the text's sign
/// and code 0, written field by field (assembled on the stack and copied,
/// it would be read back by one wide load right after narrow stores, which
/// waits for them).
inline ReadResult SignedResult(const Extended& magnitude, bool negative) {
    ReadResult result;
    result.value.negative = magnitude.negative != negative;
    result.value.exponent = magnitude.exponent;
    result.value.significand = magnitude.significand;
    return result;
}

}  // namespace internal

/// Reads a number: blanks, an optional sign, digits with an optional "."
/// and more digits, an optional exponent ("e" or "E", optional sign, at
/// least one digit), and nothing after it. On failure the value is the
/// mantissa digits read so far as one whole number, unsigned and unscaled.
/// A decimal exponent of 5120 or more in magnitude gives infinity or zero.
/// Throws EOverflow when the value is beyond the extended range.
///
/// Examples: "12." gives 12, code 0; " 10" gives 10, code 0; "7,5" gives 7,
/// code 2; "1.5e+x" gives 15, code 6; "-" gives 0, code 2; "e5" gives 0,
/// code 0; "0e5120" gives infinity, code 0.
EOLICA_INLINE ReadResult ReadNumber(std::string_view text) {
    if (text.size() >= 8) return internal::ReadNumberText(text);
    // A text of fewer than eight characters is scanned here, in the caller,
    // and read without a call when the integers give its value: exactly
    // ("36", "72.5", "1e2") or as one correctly rounded quotient ("72.3").
    internal::ShortForm form;
    if (!internal::ScanShort<false>(text, form)) return internal::ReadNumberGeneral(text);
    Extended value;
    if (!internal::ShortValue(form.digits, form.scale, value)) {
        return internal::ReadShortRest(form.digits, form.scale, form.negative);
    }
    return internal::SignedResult(value, form.negative);
}

/// The largest number of decimals WriteFixed writes; more is cut to it.
inline constexpr int kMaxDecimals = 216;

/// The number of digits of a decimal expansion, before a rounding that
/// reaches 10 puts a leading "1" in front of them.
inline constexpr int kExpansionDigits = 18;

/// The largest decimal exponent written in fixed notation: from 2^120 on
/// (about 1.329 × 10^36), WriteFixed uses the scientific form.
inline constexpr int kMaxFixedExponent = 35;

/// The decimal step of WriteFixed: a finite value as its sign, a decimal
/// exponent D and 18 significant digits, or 19 when the expansion rounded up
/// to 10 and starts with an extra leading "1". The digits taken as one
/// integer, times 10^(D - 17), are the value's magnitude to 18 digits.
///
/// Example: 0.125 is {false, 0, "012500000000000000"}; 10, left at 10 by
/// the scaling, is {false, 0, "1000000000000000000"}; 2^120 - 2^56 is
/// {false, 35, "1329227995784915873"}.
struct DecimalDigits {
    bool negative = false;
    std::int32_t exponent = 0;   ///< D
    std::int32_t count = kExpansionDigits;  ///< 18, or 19 with the leading "1"
    std::array<char, kExpansionDigits + 1> digits{};  ///< '0' to '9', the first count used

    /// The digit string.
    std::string_view Digits() const { return {digits.data(), static_cast<std::size_t>(count)}; }
};

/// The decimal expansion of a finite x: m = |x| is brought into [1, 16) by
/// powers of ten counted in D when it is 10 or more (else D = 0 and m
/// stays), then m × 10^17 is rounded to an integer, ties to even, and
/// written as 18 digits with leading zeros, or as "1" and 18 digits when
/// it reached 10^18. The sign is x's sign bit. x must be finite (asserted).
///
/// Example: DecimalExpansion(-547.5) is {true, 2, "547500000000000000"};
/// DecimalExpansion(0) is {false, 0, "000000000000000000"}.
DecimalDigits DecimalExpansion(const Extended& x);

/// Fixed notation of an expansion with exponent 0 to 35 (asserted):
/// "-" when negative, the integer digits (D + 1, or D + 2 with the leading
/// "1"), "." and the decimals when there are any; digits past the string
/// are "0". Rounded half up on the digits by the one after the last
/// printed, a carry out of the first digit adding a leading "1". Decimals
/// are cut to 0..216.
///
/// Example: {false, 0, "012500000000000000"} with 2 decimals is "0.13";
/// {true, 0, "999999999999999999"} with 0 decimals is "-10".
std::string FormatFixed(const DecimalDigits& d, int decimals);

/// Scientific notation of an expansion, always 10 characters: a blank or
/// "-", the first two digits rounded half up by the third as "d.d", "E",
/// the exponent's sign and four exponent digits. The exponent is D, plus 1
/// for the leading "1" of a 19-digit string, plus 1 for a carry out of the
/// two digits. D must lie in -9999..9997, so that four digits hold it
/// (asserted).
///
/// Example: {false, 36, "160000000000000000"} is " 1.6E+0036";
/// {false, 36, "996000000000000000"} is " 1.0E+0037".
std::string FormatScientific(const DecimalDigits& d);

/// Writes x in fixed notation with the given decimals (0 to 216; more is
/// cut to 216, less taken as 0): FormatFixed of DecimalExpansion(x), or
/// FormatScientific of it for magnitudes of 2^120 and above (exponent above
/// 35). Rounding is half up on the 18 digits, not on x. A negative x keeps
/// its "-" even when every digit printed is 0. Infinities and NaNs, which
/// no stored value can be, are written "INF", "-INF" and "NAN".
///
/// Examples: WriteFixed(0.125, 2) gives "0.13"; WriteFixed(-0.001, 2) gives
/// "-0.00"; WriteFixed(1.6e36, 2) gives " 1.6E+0036".
std::string WriteFixed(const Extended& x, int decimals);

/// The same text written into out, replacing what it held and reusing its
/// storage. Example: WriteFixed(0.125, 2, out) leaves "0.13" in out.
void WriteFixed(const Extended& x, int decimals, std::string& out);

}  // namespace eolica
