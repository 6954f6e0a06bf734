// SPDX-License-Identifier: MIT
// The number syntax of the speed field, read left to right in pieces of any
// size, for lines too long to hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eolica::batch {

/// Follows a number text as it streams and keeps only what decides the
/// calculation: whether the syntax holds, the sign, the significant mantissa
/// digits (from the first non-zero one, at most a few thousand: beyond them
/// the mantissa is certainly past the extended range), the count of digits
/// after the point and the decimal exponent. Memory does not grow with the
/// text's length.
///
/// Example: fed " -0.00", "0150", "e+3", then finished, the text is a
/// number; CalculationText() is "-150e-3", which the calculation treats
/// exactly as " -0.000150e+3".
class NumberScanner {
public:
    /// Follows the next bytes of the text.
    void Feed(std::string_view bytes);

    /// Ends the text. After it, Failed() is final.
    void Finish();

    /// Whether the text has already left the number syntax (before
    /// Finish(): whatever follows, it can no longer be a number).
    bool Failed() const { return state_ == State::kFailed; }

    /// A short text, never empty, for which Calculate gives exactly what it
    /// gives for the whole (non-empty) text fed: the same mantissa digits
    /// folded, the same decimal scale, the same sign, and a syntax error
    /// exactly when the text has one. Call after Finish().
    ///
    /// Examples: "7,5" gives "7x"; "000.5e1" gives "5e0"; ".e+7" gives "0e7";
    /// "1e99999999999" gives "1e5120" (beyond 5119 the magnitude no longer
    /// matters).
    std::string CalculationText() const;

    /// Starts again for a new text.
    void Reset() { *this = NumberScanner(); }

private:
    enum class State : unsigned char {
        kBlanks,          // leading blanks; nothing else yet
        kSign,            // just after the sign
        kInteger,         // mantissa digits before any point
        kFraction,        // after the point
        kExponentLetter,  // just after "E" or "e"
        kExponentSign,    // just after the exponent's sign
        kExponentDigits,  // in the exponent's digits
        kFailed,
    };

    void AddMantissaDigit(char c);

    State state_ = State::kBlanks;
    bool negative_ = false;
    bool exponentNegative_ = false;
    // Whether the mantissa digits kept are known to fold beyond the extended
    // range; then no more are kept, as the calculation overflows anyway.
    bool mantissaOverflows_ = false;
    std::string significantDigits_;
    std::size_t digitLimit_ = 0;  // the next length at which to test for overflow
    std::int64_t fractionDigits_ = 0;
    std::int64_t exponent_ = 0;   // magnitude, saturated as the number reader does
};

}  // namespace eolica::batch
