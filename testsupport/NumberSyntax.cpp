// SPDX-License-Identifier: MIT
#include "NumberSyntax.h"

namespace eolica::oracle {

namespace {

// One state per item of the syntax.
enum class State { Blanks, Signed, Integer, Fraction, ExponentLetter, ExponentSign, ExponentDigits, Dead };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The cases share transitions by falling through: a text may start with its sign or first digit
// without a blank, but no blank is accepted after the sign. Signed and Integer are alike too, so a
// point needs no digit before it: ".5" goes from Blanks to Fraction and stays there.
State Next(State s, char c) {
    const bool digit = IsDigit(c);
    const bool sign = c == '+' || c == '-';
    const bool letter = c == 'e' || c == 'E';
    switch (s) {
        case State::Blanks:
            if (c == ' ') return State::Blanks;
            if (sign) return State::Signed;
            [[fallthrough]];
        case State::Signed:
        case State::Integer:
            if (digit) return State::Integer;
            if (c == '.') return State::Fraction;
            if (letter) return State::ExponentLetter;
            return State::Dead;
        case State::Fraction:
            if (digit) return State::Fraction;
            if (letter) return State::ExponentLetter;
            return State::Dead;
        case State::ExponentLetter:
            if (sign) return State::ExponentSign;
            [[fallthrough]];
        case State::ExponentSign:
        case State::ExponentDigits:
            return digit ? State::ExponentDigits : State::Dead;
        case State::Dead:
            break;
    }
    return State::Dead;
}

}  // namespace

std::int64_t SyntaxCode(std::string_view text) {
    State s = State::Blanks;
    for (std::size_t i = 0; i < text.size(); ++i) {
        s = Next(s, text[i]);
        // Dead has no way out, so the first character that leads there is the one reported; i
        // counts from 0, the code from 1. An empty text skips the loop, stays in Blanks and gives
        // 1.
        if (s == State::Dead) return static_cast<std::int64_t>(i) + 1;
    }
    // Blanks and a sign alone need more; so do an exponent letter or its sign.
    const bool complete = s == State::Integer || s == State::Fraction || s == State::ExponentDigits;
    return complete ? 0 : static_cast<std::int64_t>(text.size()) + 1;
}

NumberParts PartsOf(std::string_view text, std::size_t end) {
    NumberParts parts;
    std::size_t i = 0;
    bool point = false;
    std::int64_t afterPoint = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == 'e' || c == 'E') break;
        if (c == '-') parts.negative = true;
        if (c == '.') point = true;
        if (IsDigit(c)) {
            parts.digits += c;
            if (point) ++afterPoint;
        }
    }
    constexpr std::int64_t kCap = 1000000000000LL;
    std::int64_t written = 0;
    bool negativeExponent = false;
    // Steps over the exponent letter; without one, i is already end and the loop does not run.
    for (++i; i < end; ++i) {
        if (text[i] == '-') negativeExponent = true;
        // The cap is tested before the multiplication, so written stays below 10^13 and further
        // digits are dropped without overflow.
        if (IsDigit(text[i]) && written < kCap) written = written * 10 + (text[i] - '0');
    }
    // For "0.05e-1" the digits are "005", written is 1 and afterPoint 2, so the exponent is -1 - 2
    // = -3: 5 × 10^-3.
    parts.exponent = (negativeExponent ? -written : written) - afterPoint;
    return parts;
}

}  // namespace eolica::oracle
