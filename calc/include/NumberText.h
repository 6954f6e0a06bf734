// SPDX-License-Identifier: MIT
// Conversions between 8-bit number texts and extended values. Both are
// independent of any locale: the decimal separator is always ".", and there
// is no digit grouping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Extended.h"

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

/// From this decimal scale on, in magnitude (the exponent less the digits
/// after the point), a number reads as infinity or zero outright, whatever
/// its digits.
inline constexpr int kScaleLimit = 5120;

/// The reader stops counting exponent digits at this magnitude: far beyond
/// kScaleLimit and beyond any text's length, so that the exponent less the
/// digits after the point never overflows.
inline constexpr std::int64_t kExponentSaturation = std::int64_t{1} << 62;

/// An exponent's magnitude with one more digit (0 to 9) after it, as the
/// reader counts exponent digits: at most kExponentSaturation.
/// Example: ExponentWithDigit(12, 3) is 123;
/// ExponentWithDigit(kExponentSaturation, 7) is kExponentSaturation.
constexpr std::int64_t ExponentWithDigit(std::int64_t magnitude, std::int64_t digit) {
    return magnitude > (kExponentSaturation - 9) / 10 ? kExponentSaturation : magnitude * 10 + digit;
}

/// Reads a number: blanks, an optional sign, digits with an optional "."
/// and more digits, an optional exponent ("e" or "E", optional sign, at
/// least one digit), and nothing after it. On failure the value is the
/// mantissa digits read so far as one whole number, unsigned and unscaled.
/// A decimal scale of kScaleLimit or more in magnitude gives infinity or
/// zero. Throws EOverflow when the value is beyond the extended range.
///
/// Examples: "12." gives 12, code 0; " 10" gives 10, code 0; "7,5" gives 7,
/// code 2; "1.5e+x" gives 15, code 6; "-" gives 0, code 2; "e5" gives 0,
/// code 0; "0e5120" gives infinity, code 0.
ReadResult ReadNumber(std::string_view text);

/// Whether the whole text follows ReadNumber's syntax (its code would be
/// 0), found without computing the value, which may be beyond the range.
/// Example: "36", " -1.5e+3" and "9e99999" are numbers; "7,5", "", "-" and
/// "1e" are not.
bool IsNumberText(std::string_view text);

/// ReadNumber's syntax followed left to right in pieces of any size, for
/// texts too long to hold. Keeps only what decides the value: whether the
/// syntax holds, the sign, the significant mantissa digits (from the first
/// non-zero one, at most kDigitLimit: beyond them the mantissa is certainly
/// past the extended range), the count of digits after the point and the
/// decimal exponent. Memory does not grow with the text's length.
///
/// Example: fed " -0.00", "0150", "e+3", then finished, the text is a
/// number; CalculationText() is "-150e-3", which reads exactly as
/// " -0.000150e+3".
class NumberScanner {
public:
    /// Significant mantissa digits beyond which no more are kept: folded,
    /// so many are at least 10^8191, far beyond the extended range.
    static constexpr std::size_t kDigitLimit = 8192;

    /// Follows the next bytes of the text.
    void Feed(std::string_view bytes);

    /// Ends the text. After it, Failed() is final.
    void Finish();

    /// Whether the text has already left the number syntax (before
    /// Finish(): whatever follows, it can no longer be a number).
    bool Failed() const { return failed_; }

    /// A short text, never empty, that reads (ReadNumber, and so every
    /// calculation on it) exactly as the whole (non-empty) text fed: the
    /// same mantissa digits folded, the same decimal scale, the same sign,
    /// and a misfit exactly when the text has one. Call after Finish().
    ///
    /// Examples: "7,5" gives "7x"; "000.5e1" gives "5e0"; ".e+7" gives "0e7";
    /// "1e99999999999" gives "1e5120" (from kScaleLimit on the magnitude no
    /// longer matters).
    std::string CalculationText() const;

    /// Starts again for a new text.
    void Reset() { *this = NumberScanner(); }

private:
    void Take(char c);
    void TakeDigits(std::string_view digits);

    // The text so far with each run of digits and each run of blanks cut to
    // its first character: it fits the syntax, as a start or whole, exactly
    // when the text does, and while it does it is at most 8 characters
    // (" -1.5e+7"), so ReadNumber's own scan judges it.
    std::string shape_;
    bool failed_ = false;
    bool inFraction_ = false;  // a "." taken
    bool inExponent_ = false;  // an "E" or "e" taken
    bool negative_ = false;
    bool exponentNegative_ = false;
    std::string significantDigits_;  // at most kDigitLimit
    std::int64_t fractionDigits_ = 0;
    std::int64_t exponent_ = 0;  // magnitude, saturated as ReadNumber does
};

/// The largest number of decimals WriteFixed writes; more is cut to it.
inline constexpr int kMaxDecimals = 216;

/// Writes x in fixed notation with the given decimals (0 to 216; more is
/// cut to 216, less taken as 0). The magnitude is brought below 16 by
/// powers of ten and rounded to 18 significant digits; those are then
/// rounded half up to the decimals, not x itself. From 2^120 on the text is
/// the scientific form instead, always 10 characters: a blank or "-", two
/// digits around a ".", "E", the exponent's sign and four digits. A
/// negative x keeps its "-" even when every digit printed is 0. Infinities
/// and NaNs, which no stored value can be, are written "INF", "-INF" and
/// "NAN".
///
/// Examples: WriteFixed(0.125, 2) gives "0.13"; WriteFixed(-0.001, 2) gives
/// "-0.00"; WriteFixed(1.6e36, 2) gives " 1.6E+0036".
std::string WriteFixed(const Extended& x, int decimals);

/// The same text written into out, replacing what it held and reusing its
/// storage. Example: WriteFixed(0.125, 2, out) leaves "0.13" in out.
void WriteFixed(const Extended& x, int decimals, std::string& out);

}  // namespace eolica
