// Fuzz target write_fixed: WriteFixed on every value a SixByteReal holds,
// and on any extended bit pattern.
//
// Input: bytes 0-5 are the SixByteReal in storage order, byte 6 the number
// of decimals asked for (0 to 255), bit 0 of byte 7 asks for that number
// negated; missing bytes are 0. When there are 18 bytes or more, bytes 8-17
// are also an extended bit pattern (sign and biased exponent as a 16-bit
// big-endian word, then the significand big-endian), written with the same
// decimals: it must not crash, and its text must be the one the steps
// below give ("INF", "-INF" or "NAN" for the values no stored real can be).
//
// Properties of the stored value's text:
// - WriteFixed does not throw;
// - a request beyond 0..216 writes what 0 or 216 decimals write;
// - below 2^120 the text has the fixed shape: an optional "-", digits with
//   no leading zero unless they are one "0", and for decimals > 0 a "."
//   with exactly that many digits; from 2^120 on it has the 10-character
//   scientific shape with exponent sign "+"; the "-" is there exactly when
//   the value is negative;
// - read back with ReadNumber, a fixed text gives the value to within half
//   a unit in the last decimal plus the 18-significant-digit cut:
//   |read - value| <= 0.5 × 10^-decimals + 10^(D - 16), D = the value's
//   decimal exponent (0 below 1). The text itself is read with a looser
//   10^(D - 14) in the second term, since folding its up to 250 digits
//   rounds at every step; the same digits without their leading and
//   trailing zeros, with an exponent, are read with the tight bound. A
//   scientific text gives the value to within half a unit in its second
//   digit plus 10^(E - 16), E its exponent;
// - the text is exactly the one the steps of WriteFixed give, followed here
//   on their own: the decimal exponent D by steps of floor(b × 19728 /
//   65536), the 18-digit string of m × 10^17 rounded to an integer, half-up
//   rounding on that string, and the scientific form when D > 35.
//
// Every bound is computed in extended arithmetic on values below 10^40, so
// the check itself cannot overflow.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Extended.h"
#include "internal/PowersOfTen.h"
#include "FuzzSupport.h"
#include "NumberText.h"
#include "SixByteReal.h"

namespace {

using eolica::Extended;
using eolica::fuzz::Bits;
using eolica::fuzz::Fail;

Extended TenTo(int n) { return eolica::ScaleByPowerOfTen(Extended::FromUnsigned(1), n); }

// floor(log10 |x|) for 1 <= |x| < 10^40, and 0 below 1.
int DecimalExponent(const Extended& x) {
    static const std::array<Extended, 41> powers = [] {
        std::array<Extended, 41> p{};
        for (int k = 0; k <= 40; ++k) p[static_cast<std::size_t>(k)] = TenTo(k);
        return p;
    }();
    const Extended m = eolica::Abs(x);
    int d = 0;
    while (d < 40 && !eolica::Less(m, powers[static_cast<std::size_t>(d) + 1])) ++d;
    return d;
}

// Reads the text and checks |read - value| <= 0.5 × 10^halfExponent + 10^slackExponent.
void CheckReadsBack(const char* property, const std::string& text, const Extended& value, int halfExponent,
                    int slackExponent) {
    eolica::ReadResult read;
    try {
        read = eolica::ReadNumber(text);
    } catch (const eolica::EOverflow&) {
        Fail(property, "\"" + text + "\" overflowed on reading");
    }
    if (read.code != 0) Fail(property, "\"" + text + "\" read with code " + std::to_string(read.code));
    const Extended error = eolica::Abs(eolica::Add(read.value, eolica::Negate(value)));
    const Extended bound = eolica::Add(eolica::ScaleByPowerOfTen(Extended::FromUnsigned(5), halfExponent - 1),
                                       TenTo(slackExponent));
    if (eolica::Less(bound, error)) {
        Fail(property, "\"" + text + "\" reads as " + Bits(read.value) + ", value " + Bits(value) +
                           ", error " + Bits(error) + " beyond " + Bits(bound));
    }
}

// The digits of a fixed text without leading and trailing zeros, with a
// decimal exponent: "-0120.500" gives "-1205e-1".
std::string Normalized(std::string_view text, int decimals) {
    std::string out;
    if (!text.empty() && text[0] == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    std::string digits;
    for (const char c : text) {
        if (c != '.') digits += c;
    }
    int exponent = -decimals;
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    const std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "0" : digits.substr(first);
    return out + digits + "e" + std::to_string(exponent);
}

// The text the steps of WriteFixed give for x and 0 <= decimals <= 216.
std::string ExpectedText(const Extended& x, int decimals) {
    if (x.IsNaN()) return "NAN";
    if (x.IsInfinity()) return x.negative ? "-INF" : "INF";
    Extended m = eolica::Abs(x);
    int d = 0;
    if (!eolica::Less(m, Extended::FromUnsigned(10))) {
        for (;;) {
            // m = f × 2^b with 1 <= f < 2 (an unnormal counts its leading zeros).
            const int b = int{m.exponent} - Extended::kBias - std::countl_zero(m.significand);
            const int step = (b * 19728) >> 16;  // floor, b >= 3
            if (step == 0) break;
            m = eolica::ScaleByPowerOfTen(m, -step);
            d += step;
        }
    }
    // m < 16, so the integer is below 1.6 × 10^18: 18 digits with leading
    // zeros, or 19 starting with the extra "1".
    const std::uint64_t n = eolica::ToUnsigned(eolica::RoundToInteger(eolica::Multiply(m, eolica::PowerOfTen(17))));
    std::string digits = std::to_string(n);
    if (digits.size() < 18) digits.insert(0, 18 - digits.size(), '0');
    const int extra = static_cast<int>(digits.size()) - 18;  // the extra leading "1"
    const std::string sign = x.negative ? "-" : "";

    if (d > 35) {
        int head = (digits[0] - '0') * 10 + (digits[1] - '0') + (digits[2] >= '5' ? 1 : 0);
        int exponent = d + extra;
        if (head == 100) {
            head = 10;
            ++exponent;
        }
        std::string e = std::to_string(exponent);
        e.insert(0, 4 - e.size(), '0');
        return (x.negative ? "-" : " ") + std::to_string(head / 10) + "." + std::to_string(head % 10) + "E+" + e;
    }
    const std::size_t printed = static_cast<std::size_t>(d + 1 + extra + decimals);
    digits.resize(printed + 1, '0');
    const bool up = digits[printed] >= '5';
    digits.pop_back();
    if (up) {
        std::size_t i = printed;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(0, 1, '1');
        } else {
            ++digits[i - 1];
        }
    }
    const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
    return sign + digits.substr(0, point) + (decimals > 0 ? "." + digits.substr(point) : "");
}

// WriteFixed(value, request), checked against the cut to 0..216 and the
// text the steps give.
std::string Written(const Extended& value, int request, int decimals) {
    std::string text;
    try {
        text = eolica::WriteFixed(value, request);
        if (request != decimals && text != eolica::WriteFixed(value, decimals)) {
            Fail("a request beyond 0..216 is cut to it",
                 "\"" + text + "\" for " + std::to_string(request) + ", \"" +
                     eolica::WriteFixed(value, decimals) + "\" for " + std::to_string(decimals));
        }
    } catch (const eolica::EOverflow&) {
        Fail("WriteFixed does not fail", Bits(value));
    }
    const std::string expected = ExpectedText(value, decimals);
    if (text != expected) {
        Fail("the text is the one the steps of WriteFixed give",
             Bits(value) + " with " + std::to_string(decimals) + " decimals: \"" + text + "\", expected \"" +
                 expected + "\"");
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eolica::fuzz::BeginInput(data, size);
    std::array<std::uint8_t, 18> in{};
    std::copy_n(data, std::min(size, in.size()), in.begin());
    eolica::SixByteReal stored;
    std::copy_n(in.begin(), 6, stored.bytes.begin());
    const int request = (in[7] & 1) != 0 ? -int{in[6]} : int{in[6]};
    const int decimals = std::clamp(request, 0, eolica::kMaxDecimals);

    if (size >= in.size()) {
        std::uint64_t significand = 0;
        for (std::size_t i = 10; i < 18; ++i) significand = (significand << 8) | in[i];
        Written(Extended((in[8] & 0x80) != 0, static_cast<std::uint16_t>(((in[8] & 0x7F) << 8) | in[9]), significand),
                request, decimals);
    }

    const Extended value = eolica::ToExtended(stored);
    const std::string text = Written(value, request, decimals);

    const bool negative = stored.bytes[0] != 0 && (stored.bytes[5] & 0x80) != 0;
    const bool scientific = stored.bytes[0] >= 129 + 120;  // 2^120 and above
    if (negative != (!text.empty() && text[0] == '-')) {
        Fail("the text starts with \"-\" exactly for a negative value", "\"" + text + "\"");
    }
    if (scientific) {
        if (!eolica::fuzz::HasScientificShape(text) || text[5] != '+') {
            Fail("from 2^120 on the text has the 10-character scientific shape", "\"" + text + "\"");
        }
        const int exponent = std::stoi(text.substr(6));
        CheckReadsBack("the scientific text reads back within half a unit in its second digit", text, value,
                       exponent - 1, exponent - 16);
        return 0;
    }
    if (!eolica::fuzz::HasFixedShape(text, decimals)) {
        Fail("below 2^120 the text has the fixed shape with the requested decimals",
             "\"" + text + "\" with " + std::to_string(decimals) + " decimals");
    }
    const int d = DecimalExponent(value);
    CheckReadsBack("the fixed text reads back within half a unit in the last decimal (loose)", text, value,
                   -decimals, d - 14);
    CheckReadsBack("the fixed text's digits read back within half a unit in the last decimal plus the "
                   "18-digit cut",
                   Normalized(text, decimals), value, -decimals, d - 16);
    return 0;
}
