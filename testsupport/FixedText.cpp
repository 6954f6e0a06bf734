// SPDX-License-Identifier: MIT
#include "FixedText.h"

#include <cstddef>
#include <cstdint>

#include "Exact.h"

namespace eolica::oracle {

namespace {

// Judges formatted number text against exact arithmetic. FixedTextProblem returns an empty string
// when the text is acceptable, or else the rule it breaks. Below 10 the text must equal what
// ExpectedFixedBelowTen builds; larger values need the fixed shape, or from 2^120 the scientific
// one, and are read back and held to an error bound. The shape checks must come first, because the
// indexing and parsing after them rely on the shape.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// floor(log10 m) for m > 0.
int FloorLog10(const Exact& m) {
    // log10(2) is a little above 0.30103: start just below the answer.
    const std::int64_t bits = m.numerator.BitLength() - m.denominator.BitLength() + m.twoExponent;
    // Only a first guess, which the exact comparisons below correct in either direction. For 1000,
    // bits is 9 and the guess 1, and the first loop raises it to 3.
    int f = static_cast<int>((bits - 2) * 30103 / 100000) - 1;
    while (Compare(Exact::PowerOfTen(f + 1), m) <= 0) ++f;
    while (Compare(m, Exact::PowerOfTen(f)) < 0) --f;
    return f;
}

}  // namespace

bool HasFixedShape(std::string_view text, int decimals) {
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') ++pos;
    const std::size_t integerStart = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    const std::size_t integerDigits = pos - integerStart;
    if (integerDigits == 0) return false;
    // A leading zero may only stand alone: "0.5" passes, "00.5" and "05.0" do not.
    if (integerDigits > 1 && text[integerStart] == '0') return false;
    if (decimals == 0) return pos == text.size();
    if (pos == text.size() || text[pos] != '.') return false;
    ++pos;
    if (text.size() - pos != static_cast<std::size_t>(decimals)) return false;
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos])) return false;
    }
    return true;
}

bool HasScientificShape(std::string_view text) {
    return text.size() == 10 && (text[0] == ' ' || text[0] == '-') && text[1] >= '1' && text[1] <= '9' &&
           text[2] == '.' && IsDigit(text[3]) && text[4] == 'E' && (text[5] == '+' || text[5] == '-') &&
           IsDigit(text[6]) && IsDigit(text[7]) && IsDigit(text[8]) && IsDigit(text[9]);
}

std::string ExpectedFixedBelowTen(const Extended& x, int decimals) {
    const Exact m = Magnitude(*ValueOf(x));
    // The first of three roundings: to 64 bits, to an integer, then to the decimals. Their result
    // can differ from rounding x once. As m is below 10, the product stays near or below 10^18 and
    // cannot overflow.
    const ExtendedOrOverflow scaled = RoundToExtended(m * Exact::PowerOfTen(17));
    const BigUnsigned n = RoundToInteger(*ValueOf(scaled.value), Rounding::kNearestEven);
    // The text's value times 10^decimals: N / 10^17 rounded half up.
    BigUnsigned units;
    if (decimals < 17) {
        // Adding half a unit of the last decimal and cutting is half up.
        const BigUnsigned half = BigUnsigned(5) * BigUnsigned::Power(10, 16 - decimals);
        BigUnsigned rest;
        BigUnsigned::DivMod(n + half, BigUnsigned::Power(10, 17 - decimals), units, rest);
    } else {
        units = n * BigUnsigned::Power(10, decimals - 17);
    }
    std::string digits = units.ToDecimal();
    const auto d = static_cast<std::size_t>(decimals);
    // Keeps a digit before the point: 5 units at two decimals become "005" and then "0.05".
    if (digits.size() <= d) digits.insert(0, d + 1 - digits.size(), '0');
    const std::string integer = digits.substr(0, digits.size() - d);
    // The sign comes from x, so a negative value that rounds to zero keeps its "-".
    std::string text = x.negative ? "-" : "";
    text += integer;
    if (decimals > 0) text.append(".").append(digits, integer.size());
    return text;
}

std::string FixedTextProblem(const Extended& x, int decimals, std::string_view text) {
    const Exact m = Magnitude(*ValueOf(x));
    if (Compare(m, Exact::Integer(10)) < 0) {
        const std::string expected = ExpectedFixedBelowTen(x, decimals);
        return text == expected ? "" : "below 10 the text is \"" + expected + "\"";
    }
    const bool scientific = Compare(m, Exact::PowerOfTwo(120)) >= 0;
    const int f = FloorLog10(m);
    // 0.7 units in the 18th significant digit, whose unit is 10^(f - 17).
    const Exact slack = Exact::Integer(7) * Exact::PowerOfTen(f - 18);
    if (scientific) {
        if (!HasScientificShape(text) || text[5] != '+') return "from 2^120 on the scientific shape, exponent sign +";
        if ((text[0] == '-') != x.negative) return "a \"-\" exactly for a negative value";
        const int e = std::stoi(std::string(text.substr(6)));
        // Rounding to two digits can carry into the next power: 9.96 is written as 1.0 with the
        // exponent one higher.
        if (e != f && e != f + 1) return "the exponent is floor(log10 |x|) = " + std::to_string(f) + " or one more";
        const Exact written = *ValueOfDecimal(std::string(text.substr(1)));
        // With one digit after the point the last unit is 10^(e - 1), so half of it is 5 × 10^(e -
        // 2).
        if (!WithinBound(written, m, Exact(), Exact::Integer(5) * Exact::PowerOfTen(e - 2) + slack)) {
            return "within half a unit in the second digit of " + DecimalExpansion(m);
        }
        return "";
    }
    if (!HasFixedShape(text, decimals)) return "below 2^120 the fixed shape with the decimals asked for";
    if ((text[0] == '-') != x.negative) return "a \"-\" exactly for a negative value";
    const Exact written = *ValueOfDecimal(std::string(text.substr(x.negative ? 1 : 0)));
    if (!WithinBound(written, m, Exact(), Exact::Integer(5) * Exact::PowerOfTen(-decimals - 1) + slack)) {
        return "within half a unit in the last decimal and 0.7 units in the 18th digit of " + DecimalExpansion(m);
    }
    return "";
}

}  // namespace eolica::oracle
