// SPDX-License-Identifier: MIT
// What a text written in fixed notation with a given number of decimals
// must be for a value, decided from the value's exact decimal expansion
// and exact rounding, not from the writer's steps.
#pragma once

#include <string>
#include <string_view>

#include "Extended.h"

namespace eolica::oracle {

/// The fixed form: an optional "-", one or more digits (no leading zero
/// unless the whole integer part is "0"), and when decimals > 0 a "." with
/// exactly that many digits. Example: HasFixedShape("-0.13", 2) is true.
bool HasFixedShape(std::string_view text, int decimals);

/// The scientific form, always 10 characters: a blank or "-", a digit
/// other than 0, ".", a digit, "E", "+" or "-", four digits.
/// Example: HasScientificShape(" 1.6E+0036") is true.
bool HasScientificShape(std::string_view text);

/// The text of a finite value x with 0..216 decimals when |x| < 10: the
/// exact |x| × 10^17 rounded once to 64 bits and then to an integer N
/// (ties to even both times); N / 10^17 rounded half up to the decimals
/// (equivalently: on its 18-digit string); the sign from x's sign bit.
/// Example: 0.125 with 2 decimals gives "0.13"; -0.001 gives "-0.00".
std::string ExpectedFixedBelowTen(const Extended& x, int decimals);

/// Checks the text written for a finite x with 0..216 decimals. Below 10
/// it must be ExpectedFixedBelowTen. From 10 to below 2^120 it must have
/// the fixed shape and the sign of x, and denote a value within
/// 0.5 × 10^-decimals + 0.7 × 10^(F - 17) of x, F = floor(log10 |x|): half
/// a unit in the last decimal, plus half a unit in the 18th significant
/// digit and the roundings before it: at most six of half 2^-64 relative
/// each (two divisions by powers of ten, which may themselves be rounded,
/// bring |x| below 20; one more division by 10 below 10; then the product
/// by the exact 10^17), less than 3 × 2^-64 × 10^18 < 0.17 units of that
/// digit. From 2^120 on
/// it must have the scientific shape, the sign of x, the exponent F or
/// F + 1, and denote a value within half a unit in its second digit plus
/// the same 0.7 × 10^(F - 17). Gives "" when the text passes, else what is
/// wrong.
std::string FixedTextProblem(const Extended& x, int decimals, std::string_view text);

}  // namespace eolica::oracle
