// SPDX-License-Identifier: MIT
// The number syntax of the speed text, read independently of the scanner
// under test: an automaton that gives the code, and the parts (sign,
// mantissa digits, decimal exponent) of a text, from which the exact
// references compute the value the text denotes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eolica::oracle {

/// 0 when the whole text is a number (blanks, an optional sign, digits
/// with an optional "." and more digits, an optional exponent "e" or "E"
/// with an optional sign and at least one digit); else the 1-based position
/// of the first character that does not fit, or the length + 1 when the
/// text ends where a character is still required.
/// Example: "7,5" gives 2; "-" gives 2; "1e5" gives 0.
std::int64_t SyntaxCode(std::string_view text);

/// What a number text is made of: the mantissa digits (before and after
/// the point, leading zeros kept), the sign, and the decimal exponent that
/// applies to those digits taken as one integer (the exponent written
/// minus the digits after the point; capped at ±10^12, far beyond any
/// exponent that matters).
struct NumberParts {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

/// The parts of text[0, end): the mantissa digits there (an exponent letter
/// ends the mantissa); the sign and the exponent as written when end is
/// the whole of a text the syntax accepts.
/// Example: PartsOf(" -1.25e3", 8) is {true, "125", 1}.
NumberParts PartsOf(std::string_view text, std::size_t end);

}  // namespace eolica::oracle
