// SPDX-License-Identifier: MIT
// The reader's short form: the scan of the common number texts and the
// integer tables its exact cases use. Internal to the calculation: the
// short path of ReadNumber is inlined from here into its callers, and the
// out-of-line reader uses the same scan for longer texts.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Extended.h"
#include "internal/PowersOfTen.h"

namespace eolica::internal {

// For 5^n, n in 0..19 (odd, below 2^64): its inverse modulo 2^64 and the
// largest multiple's quotient, floor((2^64 - 1) / 5^n). An a is a multiple
// of 5^n exactly when a × inverse modulo 2^64 is at most that quotient, and
// the product is then a / 5^n (Granlund and Montgomery, "Division by
// invariant integers using multiplication", 1994, section 9).
struct FivePower {
    std::uint64_t inverse = 0, limit = 0;
};
inline constexpr std::array<FivePower, 20> kFivePowers = [] {
    std::array<FivePower, 20> powers{};
    std::uint64_t p = 1;
    for (FivePower& power : powers) {
        std::uint64_t inverse = p;  // right to 3 bits; each step doubles them
        for (int i = 0; i < 5; ++i) inverse *= 2 - p * inverse;
        power = {inverse, UINT64_MAX / p};
        p *= 5;
    }
    return powers;
}();

// Eight bytes from `at` as one word, the first byte lowest, whatever the
// host's byte order (compilers make this one load where they can).
inline std::uint64_t LoadEight(const char* at) {
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    return word;
}

// Whether every byte of the word is a digit "0" to "9": each byte's high
// half is 3, before and after adding 6. A byte that carries into the next
// one (0xFA and above) fails by its own high half.
inline bool IsEightDigits(std::uint64_t word) {
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0;
    return ((word & kHigh) | (((word + 0x0606060606060606) & kHigh) >> 4)) == 0x3333333333333333;
}

// The eight digits of the word, the first byte the most significant, as
// one integer below 10^8: pairs of digits in the even bytes, then pairs of
// pairs in the 32-bit halves.
inline std::uint64_t EightDigitValue(std::uint64_t word) {
    word -= 0x3030303030303030;
    word = word * 10 + (word >> 8);  // byte 2k: 10 d(2k) + d(2k+1), at most 99
    constexpr std::uint64_t kPairs = 0x000000FF000000FF;
    constexpr std::uint64_t kHundreds = 100 + (std::uint64_t{1000000} << 32);
    constexpr std::uint64_t kUnits = 1 + (std::uint64_t{10000} << 32);
    return ((word & kPairs) * kHundreds + ((word >> 16) & kPairs) * kUnits) >> 32;
}

// Where a run of digits ends and the fold so far.
struct Run {
    const char* end;
    std::uint64_t value;
};

// Folds the digits from `p` on into `value` (value × 10 + digit, wrapping
// modulo 2^64) and returns where they end; with kEights, eight digits at a
// time while eight characters remain.
template <bool kEights>
inline Run FoldRun(const char* p, const char* end, std::uint64_t value) {
    if constexpr (kEights) {
        while (end - p >= 8) {
            const std::uint64_t word = LoadEight(p);
            if (!IsEightDigits(word)) break;
            value = value * 100000000 + EightDigitValue(word);
            p += 8;
        }
    }
    // A byte less "0", unsigned: below 10 for a digit only.
    for (std::uint64_t d; p != end && (d = std::uint64_t{static_cast<unsigned char>(*p)} - '0') < 10; ++p) {
        value = value * 10 + d;
    }
    return {p, value};
}

// What the short form's scan finds in a text.
struct ShortForm {
    std::uint64_t digits = 0;          // the mantissa digits' fold
    std::int64_t scale = 0;            // the exponent less the digits after the point
    std::ptrdiff_t count = 0;          // mantissa digits
    bool negative = false;
    const char* integer = nullptr;     // where the mantissa starts
    std::ptrdiff_t integerCount = 0;   // digits before the point
};

// The most mantissa digits of the short form.
inline constexpr std::ptrdiff_t kShortDigits = 20;

// The common short form, scanned in one pass: blanks, an optional sign, up
// to 20 mantissa digits with at most one point among them, optionally "E"
// or "e", a sign and one to four exponent digits, and nothing else (at
// least one character after the sign). Such a text is a valid number; its
// digits' fold is exact up to 19 digits and wrapped modulo 2^64 with 20.
// Any other text returns false, for the general scanner. With kEights,
// runs of digits are folded eight at a time.
// Example: " -72.5e1" gives digits 725, scale 0, count 3, negative.
template <bool kEights>
inline bool ScanShort(std::string_view text, ShortForm& form) {
    constexpr std::ptrdiff_t kMaxExponentDigits = 4;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    form.negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        form.negative = *p == '-';
        ++p;
    }
    if (p == end) return false;
    form.integer = p;
    Run run = FoldRun<kEights>(p, end, 0);
    p = run.end;
    form.integerCount = p - form.integer;
    std::ptrdiff_t fractionCount = 0;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        run = FoldRun<kEights>(p, end, run.value);
        p = run.end;
        fractionCount = p - fractionStart;
    }
    form.count = form.integerCount + fractionCount;
    if (form.count > kShortDigits) return false;
    std::int64_t exponent = 0;
    if (p != end) {
        if (*p != 'E' && *p != 'e') return false;
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        const char* const exponentStart = p;
        for (std::uint64_t d; p != end && (d = std::uint64_t{static_cast<unsigned char>(*p)} - '0') < 10; ++p) {
            // A longer exponent is the general scanner's; stopping here
            // also keeps the value far inside 64 bits.
            if (p - exponentStart == kMaxExponentDigits) return false;
            exponent = exponent * 10 + static_cast<std::int64_t>(d);
        }
        if (p != end || p == exponentStart) return false;
        if (exponentNegative) exponent = -exponent;
    }
    form.digits = run.value;
    form.scale = exponent - fractionCount;
    return true;
}

// a / 10^n, for a >= 1 and n in 0..19, when 5^n divides a: then it is
// exactly (a / 5^n) × 2^-n, and a / 5^n is a × (the inverse of 5^n modulo
// 2^64), told by that product being at most the largest multiple's
// quotient. Else false. Example: 725 and 1 give 72.5; 723 and 1 give false.
inline bool ExactQuotientByPowerOfTen(std::uint64_t a, std::size_t n, Extended& value) {
    const std::uint64_t q = a * kFivePowers[n].inverse;
    if (q > kFivePowers[n].limit) return false;
    value = Extended::FromUnsigned(q);  // q >= 1: at least 2^0, so the exponent stays normal
    value.exponent = static_cast<std::uint16_t>(value.exponent - n);
    return true;
}

// The value of a short form's digits scaled by 10^scale when the integers
// give it exactly, or false: no scale, a scale up by an exact power of ten
// whose product fits 64 bits, or a scale down by 10^n (n below 20) whose
// quotient is exact. These are the results the general steps give for such
// texts, as the exact value is the one correctly rounded result; the sign
// is the caller's. Example: digits 725, scale -1 give 72.5.
EOLICA_INLINE bool ExactShortValue(std::uint64_t digits, std::int64_t scale, Extended& value) {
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
    if (scale <= -static_cast<std::int64_t>(kFivePowers.size()) || digits == 0) return false;
    return ExactQuotientByPowerOfTen(digits, static_cast<std::size_t>(-scale), value);
}

// The value of a short form's digits scaled by 10^scale when the integers
// give it: ExactShortValue, else, for a scale down by 10^n (n below 20), the
// one correctly rounded quotient, Divide by 10^n. False for the
// other scales, which take the extended steps. Example: digits 723, scale
// -1 give the extended value nearest to 72.3.
EOLICA_INLINE bool ShortValue(std::uint64_t digits, std::int64_t scale, Extended& value) {
    if (ExactShortValue(digits, scale, value)) return true;
    if (scale < 0 && scale > -static_cast<std::int64_t>(kFivePowers.size()) && digits != 0) {
        value = DivideByPowerOfTen(digits, static_cast<std::size_t>(-scale));
        return true;
    }
    return false;
}

}  // namespace eolica::internal
