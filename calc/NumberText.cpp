// SPDX-License-Identifier: MIT
#include "NumberText.h"

#include "internal/Arithmetic.h"
#include "internal/PowersOfTen.h"
#include "internal/ShortForm.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace eolica {

using namespace internal;

namespace {

// Decimal exponents from this magnitude on give infinity or zero outright.
constexpr std::int64_t kExponentLimit = kScaleLimit;
// Exponent digits stop counting here; far beyond kExponentLimit and far
// beyond any text length, so exponent plus scale never overflows.
constexpr std::int64_t kExponentSaturation = std::int64_t{1} << 62;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the scanner finds in a number text: where its mantissa digits are,
// its decimal exponent, its sign, and the code to report.
struct ScannedNumber {
    std::string_view integerDigits;
    std::string_view fractionDigits;
    std::int64_t exponent = 0;  // saturated at ±kExponentSaturation
    bool negative = false;
    std::int64_t code = 0;
};

ScannedNumber Scan(std::string_view text) {
    ScannedNumber s;
    const std::size_t length = text.size();
    std::size_t pos = 0;
    auto fail = [&](std::size_t at) {  // at: 0-based index, length when the text ended
        s.code = static_cast<std::int64_t>(at) + 1;
        return s;
    };
    auto digitsFrom = [&](std::size_t start) {
        while (pos < length && IsDigit(text[pos])) ++pos;
        return text.substr(start, pos - start);
    };

    while (pos < length && text[pos] == ' ') ++pos;
    if (pos < length && (text[pos] == '+' || text[pos] == '-')) {
        s.negative = text[pos] == '-';
        ++pos;
    }
    if (pos == length) return fail(pos);
    s.integerDigits = digitsFrom(pos);
    if (pos < length && text[pos] == '.') {
        ++pos;
        s.fractionDigits = digitsFrom(pos);
    }
    if (pos < length && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool exponentNegative = false;
        if (pos < length && (text[pos] == '+' || text[pos] == '-')) {
            exponentNegative = text[pos] == '-';
            ++pos;
        }
        if (pos == length || !IsDigit(text[pos])) return fail(pos);
        std::int64_t exponent = 0;
        for (const char c : digitsFrom(pos)) {
            exponent = exponent > (kExponentSaturation - 9) / 10 ? kExponentSaturation
                                                                  : exponent * 10 + (c - '0');
        }
        s.exponent = exponentNegative ? -exponent : exponent;
    }
    if (pos < length) return fail(pos);
    return s;
}

// The largest folded integer that one more digit keeps below 2^64.
constexpr std::uint64_t kExactFoldLimit = (UINT64_MAX - 9) / 10;

// Folds the digits into the accumulator as accumulator × 10 + digit, each
// operation in extended precision. While the accumulator stays below 2^64
// every such step is exact, so plain integers give the same bits faster;
// `exact` then holds the accumulator as an integer and `isExact` is true.
Extended FoldDigits(std::string_view integerDigits, std::string_view fractionDigits,
                    std::uint64_t& exact, bool& isExact) {
    exact = 0;
    Extended accumulator;
    bool inExtended = false;
    const Extended ten = Extended::FromUnsigned(10);
    for (const std::string_view digits : {integerDigits, fractionDigits}) {
        for (const char c : digits) {
            const auto digit = static_cast<std::uint64_t>(c - '0');
            if (!inExtended && exact <= kExactFoldLimit) {
                exact = exact * 10 + digit;
                continue;
            }
            if (!inExtended) {
                accumulator = Extended::FromUnsigned(exact);
                inExtended = true;
            }
            accumulator = Add(Multiply(accumulator, ten), Extended::FromUnsigned(digit));
        }
    }
    isExact = !inExtended;
    return inExtended ? accumulator : Extended::FromUnsigned(exact);
}

// The folded digits `value` scaled by 10^n, as the reader does it; `exact`
// holds them as an integer when `isExact`. The integers' steps first
// (ShortValue: no scale, an exact product, an exact quotient, the rounded
// quotient by one factor), then the general scaling. Each gives the one
// correctly rounded result of the scaling's single factor, so the same bits.
[[gnu::noinline]] Extended ScaleFolded(Extended value, std::uint64_t exact, bool isExact, std::int64_t n) {
    if (n >= kExponentLimit) return Extended::Infinity();
    if (n <= -kExponentLimit) return Extended();
    if (Extended scaled; isExact && ShortValue(exact, n, scaled)) return scaled;
    // With no scale the one factor would be 10^0 = 1, and the folded digits
    // (zero or a normal value) times 1 are themselves: skipped.
    if (n != 0) return ScaleByPowerOfTen(value, static_cast<int>(n));
    return value;
}

// Any text the short form does not cover: scanned in full, digits folded
// one by one. Kept out of ReadNumber so that the short form's path stays
// small.
[[gnu::noinline]] ReadResult ReadGeneral(std::string_view text) {
    ReadResult result;
    const ScannedNumber s = Scan(text);
    std::uint64_t exact = 0;
    bool isExact = false;
    result.value = FoldDigits(s.integerDigits, s.fractionDigits, exact, isExact);
    result.code = s.code;
    if (s.code != 0) return result;
    // Both terms are far inside the 64-bit range: the scale is at most the
    // text's length, the exponent saturated at 2^62.
    const std::int64_t n = s.exponent - static_cast<std::int64_t>(s.fractionDigits.size());
    result.value = ScaleFolded(result.value, exact, isExact, n);
    if (s.negative) result.value = Negate(result.value);
    return result;
}

// The magnitude of a short form with 20 mantissa digits, folded as
// FoldDigits folds them: the integer stays exact while it fits 64 bits with
// room for one more digit (the fold of the first 19 at most
// kExactFoldLimit, which for 20 digits D means D <= 2^64 - 7); else the
// 20th digit is folded in extended precision onto the exact fold of the
// first 19. `digits` is D modulo 2^64; the mantissa starts at `integer`,
// with `integerCount` digits before the point.
[[gnu::noinline]] Extended ReadTwentyDigits(const char* integer, std::ptrdiff_t integerCount,
                                            std::uint64_t digits, std::int64_t scale) {
    const char first = integerCount == 0 ? integer[1] : integer[0];
    // D < 10^19 when it starts with 0, D >= 2 × 10^19 > 2^64 when it starts
    // with 2 or more. Starting with 1, D is below 2 × 10^19 < 2^65: when it
    // reaches 2^64 the wrapped D - 2^64 is below 10^19, so D < 2^64 exactly
    // when `digits` is 10^19 or more.
    const bool isExact =
        first == '0' || (first == '1' && digits >= kExactPowersOfTen[19] && digits <= UINT64_MAX - 6);
    if (isExact) return ScaleFolded(Extended::FromUnsigned(digits), digits, true, scale);
    // The first 19 digits again, exactly, and the 20th: the last, after
    // the point when there is one.
    std::uint64_t leading = 0;
    const char* p = integer;
    for (std::ptrdiff_t i = 0; i < kShortDigits - 1; ++i, ++p) {
        if (i == integerCount) ++p;  // the point
        leading = leading * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (integerCount == kShortDigits - 1) ++p;  // the point before the last digit
    const auto last = static_cast<std::uint64_t>(*p - '0');
    const Extended folded =
        Add(Multiply(Extended::FromUnsigned(leading), Extended::FromUnsigned(10)), Extended::FromUnsigned(last));
    return ScaleFolded(folded, 0, false, scale);
}

}  // namespace

namespace internal {

ReadResult ReadNumberGeneral(std::string_view text) { return ReadGeneral(text); }

ReadResult ReadShortRest(std::uint64_t digits, std::int64_t scale, bool negative) {
    return SignedResult(ScaleFolded(Extended::FromUnsigned(digits), digits, true, scale), negative);
}

ReadResult ReadNumberText(std::string_view text) {
    ShortForm form;
    if (!ScanShort<true>(text, form)) return ReadGeneral(text);
    const std::uint64_t digits = form.digits;
    const std::int64_t n = form.scale;
    // The same folded digits and scale the general scanner finds, so the
    // same cases as ScaleFolded, the commonest first.
    Extended value;
    if (form.count == kShortDigits) {
        value = ReadTwentyDigits(form.integer, form.integerCount, digits, n);
    } else if (!ShortValue(digits, n, value)) {
        value = ScaleFolded(Extended::FromUnsigned(digits), digits, true, n);
    }
    return SignedResult(value, form.negative);
}

}  // namespace internal

namespace {

// Room for the digits FormatFixed works on: a carry digit, at most 37 integer
// digits (exponent 35, plus the leading "1"), the decimals and the one digit
// after them that decides the rounding (its place takes the point later).
constexpr std::size_t kBufferSize = 1 + (kMaxFixedExponent + 2) + kMaxDecimals + 1;

// The power-of-two exponent b of a finite non-zero m = f × 2^b, 1 <= f < 2.
std::int64_t BinaryExponent(const Extended& m) {
    assert(m.IsFinite() && m.significand != 0);
    std::int64_t exponent = m.exponent == 0 ? 1 : m.exponent;
    for (std::uint64_t s = m.significand; (s & Extended::kIntegerBit) == 0; s <<= 1) --exponent;
    return exponent - Extended::kBias;
}

// Adds 1 at digits[last], carrying to the left. Returns true when the carry
// runs out of digits[0].
bool RoundUpAt(char* digits, std::size_t last) {
    for (std::size_t i = last + 1; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// "00" to "99", two characters each.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The nine decimal digits of v < 10^9, with leading zeros.
void PutNineDigits(char* out, std::uint32_t v) {
    out[0] = static_cast<char>('0' + v / 100000000);
    v %= 100000000;
    for (std::size_t i = 9; i > 1;) {
        i -= 2;  // 7, 5, 3, 1: the pairs from the last
        const std::uint32_t pair = v % 100;
        v /= 100;
        out[i] = kDigitPairs[2 * pair];
        out[i + 1] = kDigitPairs[2 * pair + 1];
    }
}

// Whether a finite m >= 0 is 10 or more. With its integer bit set (or a
// zero exponent field, a value below 2^-16381) the fields order it
// directly: 10 is 1.25 × 2^3; other encodings are compared by value.
bool AtLeastTen(const Extended& m) {
    constexpr std::uint16_t kTenExponent = Extended::kBias + 3;
    constexpr std::uint64_t kTenSignificand = 0xA000000000000000ULL;
    if (m.exponent == 0) return false;
    if ((m.significand & Extended::kIntegerBit) == 0) return !Less(m, Extended::FromUnsigned(10));
    return m.exponent > kTenExponent || (m.exponent == kTenExponent && m.significand >= kTenSignificand);
}

// m / 10^step for m >= 10 and 1 <= step <= log10(m), as the scaling
// gives it: one factor 10^step when step < 32.
Extended DivideByPowerOfTenStep(const Extended& m, std::int64_t step) {
    if (step < static_cast<std::int64_t>(std::size(kPowersOfTen))) {
        return DivideByPowerOfTen(m, static_cast<std::size_t>(step));
    }
    return ScaleByPowerOfTen(m, static_cast<int>(-step));
}

[[maybe_unused]] bool IsDigitString(const DecimalDigits& d) {
    if (d.count != kExpansionDigits && d.count != kExpansionDigits + 1) return false;
    for (const char c : d.Digits()) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

// The decimal expansion as numbers: the sign, D, and the rounded m × 10^17
// as one integer (below 16 × 10^17; 10^18 or more when it has the leading
// "1"). Its decimal digits, padded to 18, are DecimalExpansion's string.
struct Expansion {
    bool negative = false;
    std::int32_t exponent = 0;
    std::uint64_t integer = 0;
};

EOLICA_INLINE Expansion Expand(const Extended& x) {
    assert(x.IsFinite());
    Expansion e;
    e.negative = x.negative;
    Extended m = Abs(x);

    // Bring m into [1, 16) by powers of ten, counting them in D. The
    // estimate b × 19728 / 65536 stays below b × log10(2), so each step
    // divides by at most m's own magnitude.
    std::int64_t decimalExponent = 0;
    if (AtLeastTen(m)) {
        for (;;) {
            // floor(b × 19728 / 2^16): the arithmetic shift floors.
            const std::int64_t step = (BinaryExponent(m) * 19728) >> 16;
            if (step == 0) break;
            m = DivideByPowerOfTenStep(m, step);
            decimalExponent += step;
        }
    }
    // At most log10 of the largest finite value, about 4932.
    e.exponent = static_cast<std::int32_t>(decimalExponent);

    // m × 10^17 rounded to an integer, ties to even: 18 digits, with a
    // leading "1" in front when m >= 10. Multiply and RoundToInteger, inline
    // for the normal product every m from 2^-16326 on gives.
    constexpr Extended kTenToThe17 = Extended::FromUnsigned(100000000000000000ULL);
    const Extended product = MultiplyInline(m, kTenToThe17);
    e.integer = product.exponent != 0 ? RoundedInteger(product) : ToUnsigned(RoundToInteger(product));
    return e;
}

// Writes the last `count` decimal digits of value so that they end at end,
// and takes them off value. Returns where they start.
template <typename Unsigned>
char* PutDigitsBackward(char* end, Unsigned& value, int count) {
    for (; count >= 2; count -= 2) {
        const auto pair = static_cast<std::size_t>(value % 100);
        value /= 100;
        end -= 2;
        std::copy_n(kDigitPairs.data() + 2 * pair, 2, end);
    }
    if (count == 1) {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return end;
}

// The expansion's integer as its digit string.
DecimalDigits DigitsOf(const Expansion& e) {
    DecimalDigits d;
    d.negative = e.negative;
    d.exponent = e.exponent;
    std::uint64_t integer = e.integer;
    constexpr std::uint64_t kTenToThe18 = 1000000000000000000ULL;
    const bool extraOne = integer >= kTenToThe18;
    if (extraOne) integer -= kTenToThe18;
    d.count = kExpansionDigits + (extraOne ? 1 : 0);
    if (extraOne) d.digits[0] = '1';
    // Below 10^18: two groups of nine digits.
    constexpr std::uint64_t kTenToThe9 = 1000000000;
    char* const first = d.digits.data() + (extraOne ? 1 : 0);
    PutNineDigits(first, static_cast<std::uint32_t>(integer / kTenToThe9));
    PutNineDigits(first + 9, static_cast<std::uint32_t>(integer % kTenToThe9));
    return d;
}

// Fixed notation straight from the expansion's integer, for texts of up to
// 40 digits. While the digit deciding the rounding is one of the integer's
// (D + 2 + decimals at most its 18 or 19 digits), the printed digits are the
// integer without its last ones, plus 1 when the first dropped digit is 5 or
// more: what rounding the digit string gives, a carry out of the first digit
// included. Past that, the printed digits are the whole digit string and
// zeros, and nothing rounds. Returns false, writing nothing, for longer
// texts.
EOLICA_INLINE bool FormatFixedFromInteger(const Expansion& e, int decimals, std::string& text) {
    constexpr std::uint64_t kTenToThe18 = 1000000000000000000ULL;
    constexpr int kMaxDigits = 40;
    const int count = kExpansionDigits + (e.integer >= kTenToThe18 ? 1 : 0);
    const int printed = e.exponent + 1 + (count - kExpansionDigits) + decimals;
    if (printed < count) {
        // The printed digits, plus 1 when the deciding digit after them is
        // 5 or more: with k the digits after the deciding one, adding
        // 5 × 10^k before dropping the last k + 1 digits does both. The sum
        // stays below 1.6 × 10^18 + 5 × 10^18 < 2^64.
        const auto k = static_cast<std::size_t>(count - printed - 1);
        std::uint64_t value = FloorDivideByPowerOfTen(e.integer + 5 * kExactPowersOfTen[k], k + 1);
        // The decimals, the point, then the integer digits, written from
        // the last: at least `printed` digits in all (leading zeros kept),
        // one more when the rounding carried out of the first. In 32 bits
        // when the digits fit, as those of most results do.
        const int integerDigits =
            printed - decimals + (value >= kExactPowersOfTen[static_cast<std::size_t>(printed)] ? 1 : 0);
        // Written in place in the text, its length known: a copy from a
        // buffer just written would read it back before the stores settle.
        text.resize(static_cast<std::size_t>((e.negative ? 1 : 0) + integerDigits + (decimals > 0 ? 1 : 0) + decimals));
        char* q = text.data() + text.size();
        if (value <= UINT32_MAX) {
            auto small = static_cast<std::uint32_t>(value);
            q = PutDigitsBackward(q, small, decimals);
            if (decimals > 0) *--q = '.';
            q = PutDigitsBackward(q, small, integerDigits);
        } else {
            q = PutDigitsBackward(q, value, decimals);
            if (decimals > 0) *--q = '.';
            q = PutDigitsBackward(q, value, integerDigits);
        }
        if (e.negative) *--q = '-';
        assert(q == text.data());
        return true;
    }
    if (printed > kMaxDigits) return false;
    // The digit string, zeros after it, then the point put in.
    std::array<char, kMaxDigits> digits;
    std::uint64_t value = e.integer;
    PutDigitsBackward(digits.data() + count, value, count);
    std::fill(digits.data() + count, digits.data() + printed, '0');
    const int integerDigits = printed - decimals;
    std::array<char, kMaxDigits + 8> buffer;
    char* const end = buffer.data() + buffer.size();
    char* p = end - printed - (decimals > 0 ? 1 : 0);
    char* q = std::copy_n(digits.data(), integerDigits, p);
    if (decimals > 0) {
        *q++ = '.';
        std::copy_n(digits.data() + integerDigits, decimals, q);
    }
    if (e.negative) *--p = '-';
    text.assign(p, static_cast<std::size_t>(end - p));
    return true;
}

}  // namespace

DecimalDigits DecimalExpansion(const Extended& x) { return DigitsOf(Expand(x)); }

std::string FormatFixed(const DecimalDigits& d, int decimals) {
    assert(IsDigitString(d));
    assert(d.exponent >= 0 && d.exponent <= kMaxFixedExponent);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const std::size_t stringLength = static_cast<std::size_t>(d.count);

    // The integer digits, the decimals, and the digit after them deciding
    // the rounding, in a fixed buffer on the stack: the digits start two
    // places in, leaving room for a carry out of the first digit and for
    // the sign; digits past the string are "0". The text is then made in
    // place, the decimals moving one place right for the point.
    std::array<char, 1 + kBufferSize> buffer;
    char* digits = buffer.data() + 2;
    // The whole array, a fixed size the compiler copies in a few moves;
    // what lies past the string is overwritten below.
    std::copy(d.digits.begin(), d.digits.end(), digits);
    const std::size_t integerCount =
        static_cast<std::size_t>(d.exponent) + 1 + (stringLength - static_cast<std::size_t>(kExpansionDigits));
    const std::size_t printed = integerCount + static_cast<std::size_t>(decimals);
    if (printed + 1 > stringLength) std::fill(digits + stringLength, digits + printed + 1, '0');
    const char next = digits[printed];
    std::size_t length = printed;
    if (next >= '5' && RoundUpAt(digits, printed - 1)) {
        *--digits = '1';
        ++length;
    }
    if (decimals > 0) {
        const std::size_t point = length - static_cast<std::size_t>(decimals);
        for (std::size_t i = length; i > point; --i) digits[i] = digits[i - 1];
        digits[point] = '.';
        ++length;
    }
    if (d.negative) {
        *--digits = '-';
        ++length;
    }
    return std::string(digits, length);
}

namespace {

// The ten characters of the scientific form into out: the sign or a blank,
// the two digits around the point, "E", the exponent's sign and its four
// digits. Example: (false, '1', '6', 36) gives " 1.6E+0036".
void PutScientific(bool negative, char first, char second, std::int32_t exponent, std::string& out) {
    assert(exponent >= -9999 && exponent <= 9999);
    char text[10] = {negative ? '-' : ' ', first, '.', second, 'E', exponent < 0 ? '-' : '+'};
    std::int32_t rest = exponent < 0 ? -exponent : exponent;
    for (std::size_t i = 10; i-- > 6; rest /= 10) text[i] = static_cast<char>('0' + rest % 10);
    out.assign(text, sizeof text);
}

}  // namespace

std::string FormatScientific(const DecimalDigits& d) {
    assert(IsDigitString(d));
    assert(d.exponent >= -9999 && d.exponent <= 9997);
    // Two digits rounded half up by the third.
    char head[2] = {d.digits[0], d.digits[1]};
    bool carried = false;
    if (d.digits[2] >= '5') carried = RoundUpAt(head, 1);
    if (carried) {
        head[0] = '1';
        head[1] = '0';
    }
    const std::int32_t exponent =
        d.exponent + (d.count > kExpansionDigits ? 1 : 0) + (carried ? 1 : 0);
    std::string text;
    PutScientific(d.negative, head[0], head[1], exponent, text);
    return text;
}

std::string WriteFixed(const Extended& x, int decimals) {
    std::string text;
    WriteFixed(x, decimals, text);
    return text;
}

namespace {

// FormatScientific of DigitsOf(e), from the expansion's integer without
// writing its digits: they are the integer's decimal digits, 18 of them or
// 19 (the extra leading "1"), so the first three are the integer over
// 10^15 or 10^16. Two are kept, rounded half up by the third; a rounding
// that reaches 100 gives "1.0" and one more in the exponent.
// Example: 1.6e36 (integer 160000000000000000, D 36) gives " 1.6E+0036".
void FormatScientificFromInteger(const Expansion& e, std::string& out) {
    constexpr std::uint64_t kTenToThe18 = 1000000000000000000ULL;
    const bool extraOne = e.integer >= kTenToThe18;
    const auto three = static_cast<std::uint32_t>(e.integer / (extraOne ? kTenToThe18 / 100 : kTenToThe18 / 1000));
    std::uint32_t two = three / 10 + (three % 10 >= 5 ? 1 : 0);
    const bool carried = two == 100;
    if (carried) two = 10;
    const std::int32_t exponent = e.exponent + (extraOne ? 1 : 0) + (carried ? 1 : 0);
    PutScientific(e.negative, static_cast<char>('0' + two / 10), static_cast<char>('0' + two % 10), exponent, out);
}

// WriteFixed's steps, inlined into each caller below.
EOLICA_INLINE void WriteFixedWith(const Extended& x, int decimals, std::string& out) {
    if (x.IsNaN()) {
        out.assign("NAN");
        return;
    }
    if (x.IsInfinity()) {
        out.assign(x.negative ? "-INF" : "INF");
        return;
    }
    const Expansion e = Expand(x);
    if (e.exponent > kMaxFixedExponent) {
        FormatScientificFromInteger(e, out);
        return;
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    if (!FormatFixedFromInteger(e, decimals, out)) out = FormatFixed(DigitsOf(e), decimals);
}

}  // namespace

void WriteFixed(const Extended& x, int decimals, std::string& out) {
#if defined(__OPTIMIZE_SIZE__)
    // A build for size keeps one copy.
    WriteFixedWith(x, decimals, out);
#else
    // The two decimals of every result get their own copy of the steps,
    // with the count known: the digit loops unrolled, the point's tests
    // gone.
    if (decimals == 2) {
        WriteFixedWith(x, 2, out);
    } else {
        WriteFixedWith(x, decimals, out);
    }
#endif
}

}  // namespace eolica
