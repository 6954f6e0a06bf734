// SPDX-License-Identifier: MIT
// Fuzz target six_byte_real: the conversions between the 6-byte storage
// real and the extended format, against the exact references of the test
// support library (values as big-integer rationals, rounded exactly).
//
// Input, padded with zero bytes to 16: bytes 0-9 an extended bit pattern
// (sign and biased exponent as a 16-bit big-endian word, then the 64-bit
// significand big-endian, so a hex dump reads like the value); bytes 10-15
// a SixByteReal in storage order. Bytes 0-5 are also taken as a
// SixByteReal, so that short inputs test both conversions.
//
// Properties:
// - ToExtended gives an extended value equal to the value the six bytes
//   denote, in the canonical form: +0 for exponent byte 0, else a normal
//   value (integer bit set) with the stored sign;
// - FromExtended(ToExtended(r)) is r, or six zero bytes for exponent byte 0;
// - FromExtended of any finite value (zero, subnormal or normal, of either
//   sign) is the value rounded to 40 bits, halves away from zero, as the
//   exact reference does it: six zero bytes below 2^-128, EOverflow from
//   2^127 on. Infinities and NaNs give EOverflow. Unnormals (exponent not
//   0, integer bit clear) are rounded alike, at the value of their fields.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Exact.h"
#include "Extended.h"
#include "ExtendedBits.h"
#include "FuzzSupport.h"
#include "SixByteReal.h"

namespace {

using eolica::Extended;
using eolica::SixByteReal;
using eolica::fuzz::Bits;
using eolica::fuzz::Fail;
using eolica::fuzz::StoredHex;
namespace oracle = eolica::oracle;

struct Narrowed {
    bool overflow = false;
    SixByteReal stored;
};

Narrowed Narrow(const Extended& x) {
    Narrowed n;
    try {
        n.stored = eolica::FromExtended(x);
    } catch (const eolica::EOverflow&) {
        n.overflow = true;
    }
    return n;
}

std::string Describe(bool overflow, const SixByteReal& r) { return overflow ? "EOverflow" : StoredHex(r); }

void CheckStored(const SixByteReal& r) {
    const Extended widened = eolica::ToExtended(r);
    const auto value = oracle::ValueOf(widened);
    const bool canonical = r.bytes[0] == 0 ? SameBits(widened, Extended())
                                           : (widened.significand & Extended::kIntegerBit) != 0 &&
                                                 widened.negative == ((r.bytes[5] & 0x80) != 0);
    if (!value || oracle::Compare(*value, oracle::ValueOf(r)) != 0 || !canonical) {
        Fail("ToExtended gives the value the bytes denote, +0 or normal, with the stored sign",
             StoredHex(r) + " widened to " + Bits(widened) + " = " +
                 (value ? oracle::DecimalExpansion(*value) : "not finite") + ", the bytes denote " +
                 oracle::DecimalExpansion(oracle::ValueOf(r)));
    }
    const Narrowed back = Narrow(widened);
    const SixByteReal want = r.bytes[0] == 0 ? SixByteReal{} : r;
    if (back.overflow || back.stored != want) {
        Fail("narrowing a widened stored value gives its bytes back (six zero bytes for exponent 0)",
             StoredHex(r) + " came back as " + Describe(back.overflow, back.stored));
    }
}

void CheckNarrowing(const Extended& x) {
    const Narrowed got = Narrow(x);
    const auto value = oracle::ValueOf(x);
    oracle::StoredOrOverflow expected;
    expected.overflow = true;  // infinities and NaNs
    if (value) expected = oracle::RoundToSixByteReal(*value);
    if (got.overflow != expected.overflow || (!got.overflow && got.stored != expected.value)) {
        Fail("FromExtended rounds the value to 40 bits, halves away from zero, within the range",
             Bits(x) + " = " + (value ? oracle::DecimalExpansion(*value) : "not finite") + " narrowed to " +
                 Describe(got.overflow, got.stored) + ", expected " + Describe(expected.overflow, expected.value));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eolica::fuzz::BeginInput(data, size);
    std::array<std::uint8_t, 16> in{};
    std::copy_n(data, std::min(size, in.size()), in.begin());
    CheckNarrowing(eolica::ExtendedFromBytes(in.data()));
    CheckStored(eolica::SixByteRealFromBytes(in.data()));
    CheckStored(eolica::SixByteRealFromBytes(in.data() + 10));
    return 0;
}
