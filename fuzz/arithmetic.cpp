// SPDX-License-Identifier: MIT
// Fuzz target arithmetic: Multiply, Divide and Add of the extended format
// against the exact reference, the big-integer result rounded once to 64
// bits (round to nearest, ties to even; subnormal below the normal range;
// EOverflow from 2^16384 on).
//
// Input, padded with zero bytes to 21: byte 0 picks the operation (its
// value mod 3: Multiply, Divide, Add); bytes 1-10 and 11-20 are the
// operands as extended bit patterns (sign and biased exponent as a 16-bit
// big-endian word, then the significand big-endian).
//
// Operands that no arithmetic result is (unnormals, pseudo-subnormals,
// infinities, NaNs) and division by zero need only not crash; every other
// pair must give the reference's bits or its overflow.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Exact.h"
#include "Extended.h"
#include "ExtendedBits.h"
#include "FuzzSupport.h"

namespace {

using eolica::Extended;
using eolica::fuzz::Bits;
namespace oracle = eolica::oracle;

// Zero, a subnormal (exponent 0, integer bit clear) or a normal value
// (integer bit set): the forms the arithmetic produces.
bool Canonical(const Extended& x) {
    if (!x.IsFinite()) return false;
    return (x.exponent == 0) == ((x.significand & Extended::kIntegerBit) == 0);
}

std::string Describe(const oracle::ExtendedOrOverflow& r) { return r.overflow ? "EOverflow" : Bits(r.value); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eolica::fuzz::BeginInput(data, size);
    std::array<std::uint8_t, 21> in{};
    std::copy_n(data, std::min(size, in.size()), in.begin());
    const int op = in[0] % 3;
    const Extended a = eolica::ExtendedFromBytes(in.data() + 1);
    const Extended b = eolica::ExtendedFromBytes(in.data() + 11);
    const bool checked = Canonical(a) && Canonical(b) && !(op == 1 && b.IsZero());

    oracle::ExtendedOrOverflow got;
    try {
        got.value = op == 0 ? eolica::Multiply(a, b) : op == 1 ? eolica::Divide(a, b) : eolica::Add(a, b);
    } catch (const eolica::EOverflow&) {
        got.overflow = true;
    }
    if (!checked) return 0;
    const oracle::ExtendedOrOverflow expected = op == 0   ? oracle::ReferenceMultiply(a, b)
                                                : op == 1 ? oracle::ReferenceDivide(a, b)
                                                          : oracle::ReferenceAdd(a, b);
    if (got.overflow != expected.overflow || (!got.overflow && !SameBits(got.value, expected.value))) {
        static const char* const kNames[] = {"Multiply", "Divide", "Add"};
        eolica::fuzz::Fail("the result is the exact result rounded once",
                           std::string(kNames[op]) + "(" + Bits(a) + ", " + Bits(b) + ") gave " + Describe(got) +
                               ", expected " + Describe(expected));
    }
    return 0;
}
