// Fuzz target read_number: ReadNumber on arbitrary bytes.
//
// Properties, each checked against a reading written here independently
// of the scanner in calc/:
// - it never crashes; EOverflow is an allowed outcome, but only where the
//   digits folded here overflow too;
// - the code is the one an explicit automaton of the number syntax gives:
//   0, or a position from 1 to the text's length + 1;
// - on failure the value is the mantissa digits before the reported
//   position (exponent digits not among them) folded as acc × 10 + digit;
//   on success it is that fold scaled by 10^(exponent - decimals) with the
//   three-factor rule, infinity or zero from 10^5120 on, then signed;
// - a text of 1 to 19 digits and nothing else reads as exactly that integer;
// - a leading blank changes nothing but the code's position; a "+" in front
//   of the mantissa (after any blanks) changes nothing, a "-" there flips
//   the sign bit and nothing else, also behind a further blank.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Extended.h"
#include "internal/PowersOfTen.h"
#include "FuzzSupport.h"
#include "NumberText.h"

namespace {

using eolica::Extended;
using eolica::fuzz::Bits;
using eolica::fuzz::Fail;
using eolica::fuzz::IsDigit;

// The syntax as a table-free automaton, one state per item of the syntax.
enum class State { Blanks, Signed, Integer, Fraction, ExponentLetter, ExponentSign, ExponentDigits, Dead };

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
            if (digit) return State::Integer;
            if (c == '.') return State::Fraction;
            if (letter) return State::ExponentLetter;
            return State::Dead;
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

std::int64_t ExpectedCode(std::string_view text) {
    State s = State::Blanks;
    for (std::size_t i = 0; i < text.size(); ++i) {
        s = Next(s, text[i]);
        if (s == State::Dead) return static_cast<std::int64_t>(i) + 1;
    }
    const bool complete = s == State::Integer || s == State::Fraction || s == State::ExponentDigits;
    return complete ? 0 : static_cast<std::int64_t>(text.size()) + 1;
}

// The mantissa digits among text[0, end), folded as acc × 10 + digit in
// extended precision; the exponent letter ends the mantissa.
Extended FoldMantissa(std::string_view text, std::size_t end) {
    const Extended ten = Extended::FromUnsigned(10);
    Extended acc;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (c == 'e' || c == 'E') break;
        if (IsDigit(c)) acc = eolica::Add(eolica::Multiply(acc, ten), Extended::FromUnsigned(static_cast<std::uint64_t>(c - '0')));
    }
    return acc;
}

// x × 10^n or x / 10^-n: 10^(|n| mod 32), then 10^(32 × ((|n| div 32) mod
// 16)), then 10^(512 × (|n| div 512)), each skipped when it is 10^0.
Extended Scale(Extended x, std::int64_t n) {
    const std::int64_t m = n < 0 ? -n : n;
    auto apply = [&](const Extended& factor) {
        x = n < 0 ? eolica::Divide(x, factor) : eolica::Multiply(x, factor);
    };
    if (m % 32 != 0) apply(eolica::PowerOfTen(static_cast<int>(m % 32)));
    if ((m / 32) % 16 != 0) apply(eolica::PowerOfTenBy32(static_cast<int>((m / 32) % 16)));
    if (m / 512 != 0) apply(eolica::PowerOfTenBy512(static_cast<int>(m / 512)));
    return x;
}

// The value of a text the automaton accepts as a whole.
Extended ExpectedValue(std::string_view text) {
    std::size_t pos = 0;
    while (text[pos] == ' ') ++pos;
    const bool negative = text[pos] == '-';
    std::int64_t decimals = 0;
    bool afterPoint = false;
    std::size_t letter = text.size();
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '.') afterPoint = true;
        if (text[i] == 'e' || text[i] == 'E') {
            letter = i;
            break;
        }
        if (afterPoint && IsDigit(text[i])) ++decimals;
    }
    // Exponent digits, capped far beyond any exponent that matters and any
    // text length.
    constexpr std::int64_t kCap = 1000000000000000LL;
    std::int64_t exponent = 0;
    bool exponentNegative = false;
    for (std::size_t i = letter + 1; i < text.size(); ++i) {
        if (text[i] == '-') exponentNegative = true;
        if (IsDigit(text[i])) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > kCap) exponent = kCap;
        }
    }
    const std::int64_t n = (exponentNegative ? -exponent : exponent) - decimals;
    Extended value = FoldMantissa(text, text.size());
    if (n >= 5120) {
        value = Extended::Infinity();
    } else if (n <= -5120) {
        value = Extended();
    } else {
        value = Scale(value, n);
    }
    if (negative) value = eolica::Negate(value);
    return value;
}

struct Outcome {
    bool overflow = false;
    eolica::ReadResult read;
};

Outcome Read(std::string_view text) {
    Outcome o;
    try {
        o.read = eolica::ReadNumber(text);
    } catch (const eolica::EOverflow&) {
        o.overflow = true;
    }
    return o;
}

std::string Describe(const Outcome& o) {
    if (o.overflow) return "EOverflow";
    return "value " + Bits(o.read.value) + " code " + std::to_string(o.read.code);
}

// The value the text should read as, or overflow.
Outcome Expected(std::string_view text) {
    Outcome o;
    o.read.code = ExpectedCode(text);
    try {
        o.read.value = o.read.code == 0 ? ExpectedValue(text)
                                        : FoldMantissa(text, static_cast<std::size_t>(o.read.code - 1));
    } catch (const eolica::EOverflow&) {
        o.overflow = true;
    }
    return o;
}

bool SameOutcome(const Outcome& a, const Outcome& b) {
    if (a.overflow || b.overflow) return a.overflow == b.overflow;
    return a.read.code == b.read.code && SameBits(a.read.value, b.read.value);
}

void CheckVariant(const char* property, const std::string& variant, const Outcome& expected) {
    const Outcome got = Read(variant);
    if (!SameOutcome(got, expected)) {
        Fail(property, "variant \"" + eolica::fuzz::Escaped(variant) + "\" gave " + Describe(got) +
                           ", expected " + Describe(expected));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eolica::fuzz::BeginInput(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Outcome got = Read(text);

    if (!got.overflow && (got.read.code < 0 || got.read.code > static_cast<std::int64_t>(size) + 1)) {
        Fail("the code is 0 or a position from 1 to the length + 1", Describe(got));
    }
    const Outcome expected = Expected(text);
    if (!got.overflow && got.read.code != expected.read.code) {
        Fail("the code is the position of the first character that does not fit",
             "got " + Describe(got) + ", expected code " + std::to_string(expected.read.code));
    }
    if (!SameOutcome(got, expected)) {
        Fail(expected.read.code == 0 ? "the value is the mantissa scaled by its exponent, signed"
                                     : "on failure the value is the mantissa digits before the position",
             "got " + Describe(got) + ", expected " + Describe(expected));
    }

    // Up to 19 digits and nothing else: exactly that integer.
    if (size >= 1 && size <= 19 && text.find_first_not_of("0123456789") == std::string::npos) {
        std::uint64_t integer = 0;
        for (const char c : text) integer = integer * 10 + static_cast<std::uint64_t>(c - '0');
        if (got.overflow || got.read.code != 0 ||
            !SameBits(got.read.value, Extended::FromUnsigned(integer))) {
            Fail("a text of up to 19 digits reads as exactly that integer",
                 "got " + Describe(got) + ", expected " + Bits(Extended::FromUnsigned(integer)));
        }
    }

    // A leading blank is skipped: only the failure position moves.
    Outcome shifted = got;
    if (!shifted.overflow && shifted.read.code != 0) ++shifted.read.code;
    CheckVariant("a leading blank changes nothing but the position", " " + text, shifted);

    // A sign may stand after the blanks when the text has none there.
    const std::size_t blanks = text.find_first_not_of(' ');
    if (!got.overflow && got.read.code != 0) return 0;
    if (blanks == std::string::npos || text[blanks] == '+' || text[blanks] == '-') return 0;
    const std::string before = text.substr(0, blanks), after = text.substr(blanks);
    CheckVariant("a leading \"+\" changes nothing", before + "+" + after, got);
    Outcome negated = got;
    negated.read.value = eolica::Negate(got.read.value);
    CheckVariant("a leading \"-\" flips the sign bit only", before + "-" + after, negated);
    CheckVariant("a leading \"-\" flips the sign bit only, behind a blank", " " + before + "-" + after, negated);
    return 0;
}
