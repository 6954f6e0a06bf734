// SPDX-License-Identifier: MIT
// Fuzz target write_fixed: WriteFixed on every value a SixByteReal holds,
// and on any extended bit pattern, against the value's exact decimal
// expansion (the rules of testsupport/FixedText.h).
//
// Input: bytes 0-5 are the SixByteReal in storage order, byte 6 the number
// of decimals asked for (0 to 255), bit 0 of byte 7 asks for that number
// negated; missing bytes are 0. When there are 18 bytes or more, bytes 8-17
// are also an extended bit pattern (sign and biased exponent as a 16-bit
// big-endian word, then the significand big-endian), written with the same
// decimals.
//
// Properties:
// - WriteFixed does not throw;
// - a request beyond 0..216 writes what 0 or 216 decimals write;
// - below 10 the text is exactly the one the exact rounding chain gives
//   (|x| × 10^17 rounded to 64 bits, then to an integer, ties to even; half
//   up to the decimals); from 10 to 2^120 the fixed shape, the sign, and
//   the value within half a unit in the last decimal plus 0.7 units in the
//   18th significant digit of the exact value; from 2^120 on the
//   10-character scientific shape within half a unit in its second digit;
// - infinities and NaNs, which no stored value is, are "INF", "-INF" and
//   "NAN".
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Exact.h"
#include "Extended.h"
#include "ExtendedBits.h"
#include "FixedText.h"
#include "FuzzSupport.h"
#include "NumberText.h"
#include "SixByteReal.h"

namespace {

using eolica::Extended;
using eolica::fuzz::Bits;
using eolica::fuzz::Fail;

void CheckWritten(const Extended& value, int request, int decimals) {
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
    std::string problem;
    if (value.IsNaN()) {
        if (text != "NAN") problem = "a NaN is written \"NAN\"";
    } else if (value.IsInfinity()) {
        if (text != (value.negative ? "-INF" : "INF")) problem = "an infinity is written \"INF\" or \"-INF\"";
    } else {
        problem = eolica::oracle::FixedTextProblem(value, decimals, text);
    }
    if (!problem.empty()) {
        Fail("the text agrees with the exact decimal expansion of the value",
             Bits(value) + " = " +
                 (value.IsFinite() ? eolica::oracle::DecimalExpansion(*eolica::oracle::ValueOf(value)) : "") +
                 " with " + std::to_string(decimals) + " decimals: \"" + text + "\"; " + problem);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eolica::fuzz::BeginInput(data, size);
    std::array<std::uint8_t, 18> in{};
    std::copy_n(data, std::min(size, in.size()), in.begin());
    const int request = (in[7] & 1) != 0 ? -int{in[6]} : int{in[6]};
    const int decimals = std::clamp(request, 0, eolica::kMaxDecimals);
    if (size >= in.size()) CheckWritten(eolica::ExtendedFromBytes(in.data() + 8), request, decimals);
    CheckWritten(eolica::ToExtended(eolica::SixByteRealFromBytes(in.data())), request, decimals);
    return 0;
}
