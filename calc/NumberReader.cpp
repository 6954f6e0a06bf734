// SPDX-License-Identifier: MIT
// The number reader: one scan of the text, then one chain of value steps.
#include "NumberText.h"

#include "internal/Arithmetic.h"
#include "internal/Inline.h"
#include "internal/PowersOfTen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eolica {

using namespace internal;

namespace {

// Eight bytes from `at` as one word, the first byte lowest, whatever the
// host's byte order (compilers make this one load where they can).
std::uint64_t LoadEight(const char* at) {
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    return word;
}

// Whether every byte of the word is a digit "0" to "9": each byte's high
// half is 3, before and after adding 6. A byte that carries into the next
// one (0xFA and above) fails by its own high half.
bool IsEightDigits(std::uint64_t word) {
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0;
    return ((word & kHigh) | (((word + 0x0606060606060606) & kHigh) >> 4)) == 0x3333333333333333;
}

// The eight digits of the word, the first byte the most significant, as
// one integer below 10^8: pairs of digits in the even bytes, then pairs of
// pairs in the 32-bit halves.
std::uint64_t EightDigitValue(std::uint64_t word) {
    word -= 0x3030303030303030;
    word = word * 10 + (word >> 8);  // byte 2k: 10 d(2k) + d(2k+1), at most 99
    constexpr std::uint64_t kPairs = 0x000000FF000000FF;
    constexpr std::uint64_t kHundreds = 100 + (std::uint64_t{1000000} << 32);
    constexpr std::uint64_t kUnits = 1 + (std::uint64_t{10000} << 32);
    return ((word & kPairs) * kHundreds + ((word >> 16) & kPairs) * kUnits) >> 32;
}

// The number syntax's characters, one test each.

// A byte less "0", unsigned: below 10 for a digit only.
constexpr std::uint64_t DigitOf(char c) { return std::uint64_t{static_cast<unsigned char>(c)} - '0'; }
constexpr bool IsDigit(char c) { return DigitOf(c) < 10; }
constexpr bool IsBlank(char c) { return c == ' '; }
constexpr bool IsSign(char c) { return c == '+' || c == '-'; }
constexpr bool IsPoint(char c) { return c == '.'; }
constexpr bool IsExponentLetter(char c) { return c == 'E' || c == 'e'; }

// Where a run of digits ends and the fold so far.
struct Run {
    const char* end;
    std::uint64_t value;
};

// Folds the digits from `p` on into `value` (value × 10 + digit, wrapping
// modulo 2^64) and returns where they end; with kEights, eight at a time
// while eight characters remain.
template <bool kEights>
EOLICA_INLINE Run FoldRun(const char* p, const char* end, std::uint64_t value) {
    if constexpr (kEights) {
        while (end - p >= 8) {
            const std::uint64_t word = LoadEight(p);
            if (!IsEightDigits(word)) break;
            value = value * 100000000 + EightDigitValue(word);
            p += 8;
        }
    }
    for (std::uint64_t d; p != end && (d = DigitOf(*p)) < 10; ++p) value = value * 10 + d;
    return {p, value};
}

// The most mantissa digits whose fold is exact whatever they are.
constexpr std::ptrdiff_t kExactDigits = 19;

// What the scan finds in a number text.
struct ScannedNumber {
    std::uint64_t digits = 0;        // the mantissa digits' fold, modulo 2^64
    std::int64_t scale = 0;          // the exponent less the digits after the point
    const char* integer = nullptr;   // where the mantissa starts
    std::ptrdiff_t integerCount = 0; // digits before the point
    std::ptrdiff_t fractionCount = 0;
    bool negative = false;
    std::int64_t code = 0;           // 0, or the 1-based position of the misfit

    std::ptrdiff_t Count() const { return integerCount + fractionCount; }
};

// The one scan of the number syntax, for ReadNumber, IsNumberText and the
// shapes NumberScanner keeps of texts too long to hold: blanks, an optional
// sign, digits with an optional "." and more digits, an optional exponent
// ("e" or "E", optional sign, at least one digit), and the end. At least one character
// must follow the blanks and the sign. On a misfit the code is set and the
// digits are those read before it; the scale is then 0. With kEights, runs
// of digits are folded eight at a time (for texts of eight characters and
// more, where such runs can be).
// Example: " -72.5e1" gives digits 725, scale 0, counts 2 and 1, negative.
template <bool kEights>
EOLICA_INLINE void Scan(const char* const begin, const char* const end, ScannedNumber& s) {
    const char* p = begin;
    while (p != end && IsBlank(*p)) ++p;
    if (p != end && IsSign(*p)) {
        s.negative = *p == '-';
        ++p;
    }
    s.integer = p;
    if (p == end) {
        s.code = (p - begin) + 1;
        return;
    }
    Run run = FoldRun<kEights>(p, end, 0);
    p = run.end;
    s.integerCount = p - s.integer;
    if (p != end && IsPoint(*p)) {
        const char* const fraction = ++p;
        run = FoldRun<kEights>(p, end, run.value);
        p = run.end;
        s.fractionCount = p - fraction;
    }
    s.digits = run.value;
    std::int64_t exponent = 0;
    if (p != end && IsExponentLetter(*p)) {
        ++p;
        bool exponentNegative = false;
        if (p != end && IsSign(*p)) {
            exponentNegative = *p == '-';
            ++p;
        }
        if (p == end || !IsDigit(*p)) {
            s.code = (p - begin) + 1;
            return;
        }
        for (std::uint64_t d; p != end && (d = DigitOf(*p)) < 10; ++p) {
            exponent = ExponentWithDigit(exponent, static_cast<std::int64_t>(d));
        }
        if (exponentNegative) exponent = -exponent;
    }
    if (p != end) {
        s.code = (p - begin) + 1;
        return;
    }
    // Both terms are far inside the 64-bit range: the exponent saturated at
    // 2^62, the digit count at most the text's length.
    s.scale = exponent - s.fractionCount;
}

// The result of a number read in full: the magnitude with the text's sign
// and code 0, written field by field (assembled on the stack and copied,
// it would be read back by one wide load right after narrow stores, which
// waits for them).
EOLICA_INLINE ReadResult SignedResult(const Extended& magnitude, bool negative) {
    ReadResult result;
    result.value.negative = magnitude.negative != negative;
    result.value.exponent = magnitude.exponent;
    result.value.significand = magnitude.significand;
    return result;
}

// The first steps of the chain, on integers: the folded digits scaled by
// 10^scale when the integers give the one correctly rounded result. In
// order: the exact integer (no scale); the exact product by 10^n (n below
// 20) when it fits 64 bits; the exact quotient by 10^n when 5^n divides
// the digits; the rounded quotient by 10^n (n below 20), one division with
// the power's reciprocal. False for the other scales. Each is the result the
// general scaling's single factor gives. Example: 725 and -1 give 72.5;
// 723 and -1 the extended value nearest to 72.3.
EOLICA_INLINE bool IntegerSteps(std::uint64_t digits, std::int64_t scale, Extended& value) {
    if (scale == 0) {
        value = Extended::FromUnsigned(digits);
        return true;
    }
    if (scale > 0) {
        if (scale >= static_cast<std::int64_t>(kExactPowersOfTen.size())) return false;
        const auto k = static_cast<std::size_t>(scale);
        if (digits > kExactProductLimits[k]) return false;
        value = Extended::FromUnsigned(digits * kExactPowersOfTen[k]);
        return true;
    }
    if (scale <= -static_cast<std::int64_t>(kExactPowersOfTen.size()) || digits == 0) return false;
    const auto n = static_cast<std::size_t>(-scale);
    if (ExactQuotientByPowerOfTen(digits, n, value)) return true;
    value = DivideByPowerOfTen(digits, n);
    return true;
}

// The largest folded integer that one more digit keeps below 2^64.
constexpr std::uint64_t kExactFoldLimit = (UINT64_MAX - 9) / 10;

// The mantissa's digits folded as accumulator × 10 + digit, each operation
// in extended precision. While the accumulator stays below 2^64 every such
// step is exact, so plain integers give the same bits; `exact` then holds
// the accumulator as an integer and `isExact` is true. Leading zeros leave
// the accumulator at 0; up to 19 digits after them, the scan's own fold is
// exact.
Extended FoldDigits(const ScannedNumber& s, std::uint64_t& exact, bool& isExact) {
    isExact = true;
    exact = s.digits;
    const std::string_view integerDigits(s.integer, static_cast<std::size_t>(s.integerCount));
    // The fraction's digits follow the point; with none, the view starts
    // where the integer's end, so that no pointer leaves the text.
    const char* const fraction = s.integer + s.integerCount + (s.fractionCount > 0 ? 1 : 0);
    const std::string_view fractionDigits(fraction, static_cast<std::size_t>(s.fractionCount));
    std::string_view rest[2] = {integerDigits, fractionDigits};
    for (std::string_view& digits : rest) {
        while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
        if (!digits.empty()) break;
    }
    const std::size_t significant = rest[0].size() + rest[1].size();
    if (significant <= kExactDigits) return Extended::FromUnsigned(exact);
    // Twenty significant digits D are at least 2 × 10^19 > 2^64 when the
    // first is 2 or more. Starting with 1, D is below 2 × 10^19 < 2^65: when
    // it reaches 2^64 the wrapped D - 2^64 is below 10^19, so D < 2^64
    // exactly when the fold is 10^19 or more. The integer fold stays exact
    // up to D <= 2^64 - 7, where the first 19 digits are at most
    // kExactFoldLimit.
    const char first = rest[0].empty() ? rest[1].front() : rest[0].front();
    if (significant == kExactDigits + 1 && first == '1' && exact >= kExactPowersOfTen[kExactDigits] &&
        exact <= UINT64_MAX - 6) {
        return Extended::FromUnsigned(exact);
    }
    exact = 0;
    Extended accumulator;
    const Extended ten = Extended::FromUnsigned(10);
    for (const std::string_view digits : rest) {
        for (const char c : digits) {
            const std::uint64_t digit = DigitOf(c);
            if (isExact && exact <= kExactFoldLimit) {
                exact = exact * 10 + digit;
                continue;
            }
            if (isExact) {
                accumulator = Extended::FromUnsigned(exact);
                isExact = false;
            }
            accumulator = Add(Multiply(accumulator, ten), Extended::FromUnsigned(digit));
        }
    }
    return isExact ? Extended::FromUnsigned(exact) : accumulator;
}

// Everything ReadNumber does not finish on its first steps: a misfit's
// partial value, more than 19 digits, and the scales the integers do not
// give, through the rest of the chain: the limits of the decimal exponent,
// the integer steps when the fold is exact, then the general scaling.
[[gnu::noinline]] ReadResult ReadRest(const ScannedNumber& s) {
    std::uint64_t exact = 0;
    bool isExact = false;
    const Extended folded = FoldDigits(s, exact, isExact);
    if (s.code != 0) return {folded, s.code};
    const std::int64_t n = s.scale;
    Extended value;
    if (n >= kScaleLimit) {
        value = Extended::Infinity();
    } else if (n <= -kScaleLimit) {
        value = Extended();
    } else if (!(isExact && IntegerSteps(exact, n, value))) {
        // With no scale the one factor would be 10^0 = 1, and the folded
        // digits (zero or a normal value) times 1 are themselves: skipped.
        value = n == 0 ? folded : ScaleByPowerOfTen(folded, static_cast<int>(n));
    }
    return SignedResult(value, s.negative);
}

// ReadRest for a text under eight characters, scanned again here so that
// the scan on ReadNumber's own path stays in registers (a scan passed by
// reference would be kept in memory there).
[[gnu::noinline]] ReadResult RescanAndReadRest(const char* begin, const char* end) {
    ScannedNumber s;
    Scan<false>(begin, end, s);
    return ReadRest(s);
}

// ReadNumber's steps: the scan, the integer steps for up to 19 digits,
// else the rest of the chain out of line.
template <bool kEights>
EOLICA_INLINE ReadResult Read(const char* begin, const char* end) {
    ScannedNumber s;
    Scan<kEights>(begin, end, s);
    Extended value;
    if (s.code == 0 && s.Count() <= kExactDigits && IntegerSteps(s.digits, s.scale, value)) {
        return SignedResult(value, s.negative);
    }
    if constexpr (kEights) {
        return ReadRest(s);
    } else {
        return RescanAndReadRest(begin, end);
    }
}

// ReadNumber for texts of eight characters and more, whose runs of digits
// are folded eight at a time. Out of line: the words' masks take registers
// that the short texts' path then need not save.
[[gnu::noinline]] ReadResult ReadLong(const char* begin, const char* end) { return Read<true>(begin, end); }

}  // namespace

ReadResult ReadNumber(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    if (text.size() >= 8) return ReadLong(begin, end);
    return Read<false>(begin, end);
}

bool IsNumberText(std::string_view text) {
    ScannedNumber s;
    Scan<true>(text.data(), text.data() + text.size(), s);
    return s.code == 0;
}

// The text's next bytes. The rest of a run of digits or blanks that the
// shape already holds goes in at once: a digit after a digit, or a blank
// after a blank, always fits where the run's first character did.
void NumberScanner::Feed(std::string_view bytes) {
    while (!bytes.empty() && !failed_) {
        std::size_t run = 0;
        if (!shape_.empty() && IsDigit(shape_.back())) {
            while (run < bytes.size() && IsDigit(bytes[run])) ++run;
            TakeDigits(bytes.substr(0, run));
        } else if (!shape_.empty() && IsBlank(shape_.back())) {
            while (run < bytes.size() && IsBlank(bytes[run])) ++run;
        }
        if (run == 0) {
            Take(bytes.front());
            run = 1;
        }
        bytes.remove_prefix(run);
    }
}

// A character that starts a run, or is none: it joins the shape, whose
// scan (the one scan of the syntax) then ends at its last character, a
// misfit, exactly when the character does not fit here. What it adds to the
// value follows from what the text took before it.
void NumberScanner::Take(char c) {
    shape_.push_back(c);
    ScannedNumber s;
    Scan<false>(shape_.data(), shape_.data() + shape_.size(), s);
    if (s.code != 0 && s.code <= static_cast<std::int64_t>(shape_.size())) {
        failed_ = true;
    } else if (IsDigit(c)) {
        TakeDigits(std::string_view(&c, 1));
    } else if (IsSign(c)) {
        (inExponent_ ? exponentNegative_ : negative_) = c == '-';
    } else if (IsPoint(c)) {
        inFraction_ = true;
    } else if (IsExponentLetter(c)) {
        inExponent_ = true;
    }
}

// Digits that fit where they stand: the exponent's, or the mantissa's.
// Leading zeros of the mantissa fold to zero and leave the accumulator as it
// started; past the limit the fold overflows whatever follows.
void NumberScanner::TakeDigits(std::string_view digits) {
    if (inExponent_) {
        for (const char c : digits) exponent_ = ExponentWithDigit(exponent_, static_cast<std::int64_t>(DigitOf(c)));
        return;
    }
    if (inFraction_) fractionDigits_ += static_cast<std::int64_t>(digits.size());
    if (significantDigits_.empty()) digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    significantDigits_.append(digits.substr(0, kDigitLimit - significantDigits_.size()));
}

void NumberScanner::Finish() {
    // The text may not end where a character is still required (after the
    // blanks and the sign, and in an exponent without digits), nor be empty.
    failed_ = failed_ || !IsNumberText(shape_);
}

std::string NumberScanner::CalculationText() const {
    // Digits only: their fold overflows before anything else matters.
    if (significantDigits_.size() >= kDigitLimit) return significantDigits_;
    if (failed_) {
        // A misfit leaves the mantissa digits read so far, unscaled and
        // unsigned; "x" is a misfit right after them.
        return significantDigits_ + "x";
    }
    // Exponent and digit count are far inside 64 bits: one is saturated at
    // 2^62, the other at most the text's length.
    const std::int64_t scale = std::clamp((exponentNegative_ ? -exponent_ : exponent_) - fractionDigits_,
                                          std::int64_t{-kScaleLimit}, std::int64_t{kScaleLimit});
    std::string text = negative_ ? "-" : "";
    text += significantDigits_.empty() ? "0" : significantDigits_;
    text += 'e';
    text += std::to_string(scale);
    return text;
}

}  // namespace eolica
