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
ReadResult ReadNumber(std::string_view text);

/// The largest number of decimals WriteFixed writes; more is cut to it.
inline constexpr int kMaxDecimals = 216;

/// Writes x in fixed notation with the given decimals (0 to 216; more is
/// cut to 216, less taken as 0), from an 18-digit decimal expansion rounded
/// half up on its digits. Magnitudes of 2^120 and above are written in a
/// 10-character scientific form instead: a blank or "-", two digits, "E",
/// the sign and four exponent digits. A negative x keeps its "-" even when
/// every digit printed is 0. Infinities and NaNs, which no stored value
/// can be, are written "INF", "-INF" and "NAN".
///
/// Examples: WriteFixed(0.125, 2) gives "0.13"; WriteFixed(-0.001, 2) gives
/// "-0.00"; WriteFixed(1.6e36, 2) gives " 1.6E+0036".
std::string WriteFixed(const Extended& x, int decimals);

}  // namespace eolica
