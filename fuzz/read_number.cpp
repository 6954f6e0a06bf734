// SPDX-License-Identifier: MIT
// Fuzz target read_number: ReadNumber on arbitrary bytes, against the
// number syntax read independently and the exact value the text denotes.
//
// Properties:
// - the code is the one the automaton of the syntax in the test support
//   library gives (0, or a position from 1 to the length + 1); on texts of
//   up to 40 bytes, whether the code is 0 also agrees with a regular
//   expression of the syntax;
// - on failure the value is the integer D formed by the mantissa digits
//   before the reported position: exactly D when D < 2^64 (every step of
//   folding digits into the accumulator is then exact); otherwise within
//   the error the folding can make, (2k + 1) × 2^-64 relative for k digits;
// - on success with a decimal exponent n (the one written minus the digits
//   after the point) of 5120 or more in magnitude, the value is infinity or
//   zero with the text's sign; otherwise it is the exact value ±D × 10^n:
//   correctly rounded (the reference's bits) when D < 2^64 and |n| <= 27,
//   where the accumulator and the one power of ten applied are exact and
//   only the final product or quotient rounds; in general within the error
//   bound of folding plus up to three inexact factors and their products,
//   (2k + 8) × 2^-64 relative plus a few subnormal quanta, and with the
//   text's sign;
// - EOverflow comes only when the exact value (or D, which is folded
//   first) reaches the largest finite value to within that bound;
// - a leading blank changes nothing but the failure position; a "+" in
//   front of the mantissa changes nothing, a "-" flips the sign bit only;
// - IsNumberText is true exactly when the code is 0, and NumberScanner, fed
//   the text in two pieces, finds a misfit exactly then and gives a short
//   text that reads to the same value, code 0 or not, or overflow alike.
#include <cstddef>
#include <cstdint>
// GCC 12 inlines the regular-expression compiler of the standard library
// into this file and, with the sanitizers, wrongly finds a function object
// there "maybe uninitialized"; the warning is about the library's code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <string>
#include <string_view>

#include "Exact.h"
#include "Extended.h"
#include "ExtendedBits.h"
#include "FuzzSupport.h"
#include "NumberSyntax.h"
#include "NumberText.h"

namespace {

using eolica::Extended;
using eolica::fuzz::Bits;
using eolica::fuzz::Fail;
namespace oracle = eolica::oracle;
using oracle::Exact;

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

Exact Ulps(std::size_t count) { return Exact::Integer(count) * Exact::PowerOfTwo(-64); }

// The syntax once more, as a regular expression: blanks, a sign, then at
// least one more character, and the mantissa and exponent.
bool RegexAccepts(const std::string& text) {
    static const std::regex number(" *[+-]?(?=[0-9.eE])[0-9]*(\\.[0-9]*)?([eE][+-]?[0-9]+)?");
    return std::regex_match(text, number);
}

void CheckCode(const std::string& text, const Outcome& got, std::int64_t code) {
    if (text.size() <= 40 && RegexAccepts(text) != (code == 0)) {
        Fail("the automaton and the regular expression of the syntax agree", "code " + std::to_string(code));
    }
    if (!got.overflow && got.read.code != code) {
        Fail("the code is the position of the first character that does not fit",
             "got " + Describe(got) + ", expected code " + std::to_string(code));
    }
}

// On failure: the mantissa digits before the position as one integer.
void CheckFailureValue(const Outcome& got, const oracle::NumberParts& parts) {
    const oracle::BigUnsigned d = oracle::BigUnsigned::FromDecimal(parts.digits);
    const Exact exact = Exact::Integer(d);
    const Exact relative = Ulps(2 * parts.digits.size() + 1);
    if (got.overflow) {
        if (oracle::Compare(exact + relative * exact, oracle::LargestExtended()) < 0) {
            Fail("EOverflow only for digits beyond the extended range", d.ToDecimal());
        }
        return;
    }
    const auto value = oracle::ValueOf(got.read.value);
    const bool good = d.FitsIn64() ? SameBits(got.read.value, Extended::FromUnsigned(d.Low64()))
                                   : value && !got.read.value.negative &&
                                         oracle::WithinBound(*value, exact, relative, Exact());
    if (!good) {
        Fail("on failure the value is the mantissa digits before the position, as one integer",
             "got " + Describe(got) + " for the digits " + d.ToDecimal());
    }
}

// On success: the value the text denotes.
void CheckValue(const Outcome& got, const oracle::NumberParts& parts) {
    const oracle::BigUnsigned d = oracle::BigUnsigned::FromDecimal(parts.digits);
    const Exact digits = Exact::Integer(d);
    const Exact foldRelative = Ulps(2 * parts.digits.size() + 1);
    const bool digitsOverflow =
        oracle::Compare(digits + foldRelative * digits, oracle::LargestExtended()) >= 0;
    const std::int64_t n = parts.exponent;
    if (n >= 5120 || n <= -5120) {
        const Extended expected = n > 0 ? Extended::Infinity(parts.negative) : Extended(parts.negative, 0, 0);
        if (got.overflow ? !digitsOverflow : !SameBits(got.read.value, expected)) {
            Fail("a decimal exponent of 5120 or more in magnitude gives infinity or zero, signed",
                 "got " + Describe(got) + ", expected " + Bits(expected) + " (n = " + std::to_string(n) + ")");
        }
        return;
    }
    Exact exact = digits * Exact::PowerOfTen(static_cast<int>(n));
    exact.negative = parts.negative;
    const Exact relative = Ulps(2 * parts.digits.size() + 8);
    if (got.overflow) {
        if (!digitsOverflow &&
            oracle::Compare(oracle::Magnitude(exact) + relative * oracle::Magnitude(exact), oracle::LargestExtended()) < 0) {
            Fail("EOverflow only for values beyond the extended range", "n = " + std::to_string(n));
        }
        return;
    }
    if (d.FitsIn64() && n >= -27 && n <= 27) {
        const oracle::ExtendedOrOverflow expected = oracle::RoundToExtended(exact);
        if (expected.overflow || !SameBits(got.read.value, expected.value)) {
            Fail("digits below 2^64 with an exact power of ten give the correctly rounded value",
                 "got " + Describe(got) + ", expected " + Bits(expected.value));
        }
        return;
    }
    const auto value = oracle::ValueOf(got.read.value);
    const Exact subnormalQuanta = Exact::PowerOfTwo(-16443);
    if (!value || got.read.value.negative != parts.negative ||
        !oracle::WithinBound(*value, exact, relative, subnormalQuanta)) {
        Fail("the value lies within the error bound of the exact value, with the text's sign",
             "got " + Describe(got) + ", digits " + d.ToDecimal() + " × 10^" + std::to_string(n) + ", nearest " +
                 Bits(oracle::RoundToExtended(exact).value));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eolica::fuzz::BeginInput(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Outcome got = Read(text);

    const std::int64_t code = oracle::SyntaxCode(text);
    CheckCode(text, got, code);
    const std::size_t end = code == 0 ? size : static_cast<std::size_t>(code - 1);
    const oracle::NumberParts parts = oracle::PartsOf(text, end);
    if (code != 0) {
        CheckFailureValue(got, parts);
    } else {
        CheckValue(got, parts);
    }

    if (eolica::IsNumberText(text) != (code == 0)) Fail("IsNumberText is true exactly when the code is 0", "");
    eolica::NumberScanner scanner;
    const std::size_t half = size / 2;
    scanner.Feed(std::string_view(text).substr(0, half));
    scanner.Feed(std::string_view(text).substr(half));
    scanner.Finish();
    if (size > 0) {
        if (scanner.Failed() != (code != 0)) Fail("NumberScanner finds a misfit exactly when the code is not 0", "");
        const Outcome scanned = Read(scanner.CalculationText());
        if (scanned.overflow != got.overflow ||
            (!got.overflow && ((scanned.read.code == 0) != (code == 0) ||
                               !SameBits(scanned.read.value, got.read.value)))) {
            Fail("NumberScanner's short text reads as the text", Describe(scanned) + " for " + Describe(got));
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
