// Fuzz target six_byte_real: the conversions between the 6-byte storage
// real and the extended format, each against a direct reading of its rule
// written here.
//
// Input, padded with zero bytes to 16: bytes 0-9 an extended bit pattern
// (sign and biased exponent as a 16-bit big-endian word, then the 64-bit
// significand big-endian, so a hex dump reads like the value); bytes 10-15
// a SixByteReal in storage order. Bytes 0-5 are also taken as a
// SixByteReal, so that short inputs test both conversions.
//
// Properties:
// - ToExtended gives +0 for exponent byte 0, else the sign from bit 7 of
//   byte 5, biased exponent byte 0 + 16254 and significand integer bit,
//   39 fraction bits, 24 zero bits;
// - FromExtended(ToExtended(r)) is r for every r with a non-zero exponent
//   byte, and six zero bytes for the others;
// - FromExtended on any extended pattern (unnormals, subnormals, infinities
//   and NaNs included) does what the rule says: M40 = (M >> 24) + bit 23
//   of M; a carry out of 40 bits makes M40 = 2^39 and E + 1; e = E - 16254;
//   e <= 0 gives six zero bytes; e > 255 throws EOverflow; else byte 0 = e,
//   the low 39 bits of M40 as the fraction, and the sign.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Extended.h"
#include "FuzzSupport.h"
#include "SixByteReal.h"

namespace {

using eolica::Extended;
using eolica::SixByteReal;
using eolica::fuzz::Bits;
using eolica::fuzz::Fail;

std::string Hex(const SixByteReal& r) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02X %02X %02X %02X %02X %02X", r.bytes[0], r.bytes[1], r.bytes[2],
                  r.bytes[3], r.bytes[4], r.bytes[5]);
    return buffer;
}

// The six bytes as one little-endian 48-bit number: the exponent byte in
// bits 0-7, the fraction in bits 8-46, the sign in bit 47.
std::uint64_t Pattern(const SixByteReal& r) {
    std::uint64_t p = 0;
    for (std::size_t i = 6; i-- > 0;) p = (p << 8) | r.bytes[i];
    return p;
}

SixByteReal FromPattern(std::uint64_t p) {
    SixByteReal r;
    for (std::size_t i = 0; i < 6; ++i, p >>= 8) r.bytes[i] = static_cast<std::uint8_t>(p & 0xFF);
    return r;
}

constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;

Extended ExpectedWidened(const SixByteReal& r) {
    const std::uint64_t p = Pattern(r);
    const std::uint64_t e = p & 0xFF;
    if (e == 0) return Extended();
    const std::uint64_t fraction = (p >> 8) & kFractionMask;
    return Extended((p >> 47) != 0, static_cast<std::uint16_t>(e + 16254),
                    (std::uint64_t{1} << 63) | (fraction << 24));
}

struct Narrowed {
    bool overflow = false;
    SixByteReal stored;
};

Narrowed ExpectedNarrowed(const Extended& x) {
    std::uint64_t m40 = (x.significand >> 24) + ((x.significand >> 23) & 1);
    std::int64_t biased = x.exponent;
    if (m40 >> 40 != 0) {
        m40 = std::uint64_t{1} << 39;
        biased += 1;
    }
    const std::int64_t e = biased - 16254;
    Narrowed n;
    if (e <= 0) return n;
    if (e > 255) {
        n.overflow = true;
        return n;
    }
    n.stored = FromPattern(static_cast<std::uint64_t>(e) | ((m40 & kFractionMask) << 8) |
                           (std::uint64_t{x.negative} << 47));
    return n;
}

Narrowed Narrow(const Extended& x) {
    Narrowed n;
    try {
        n.stored = eolica::FromExtended(x);
    } catch (const eolica::EOverflow&) {
        n.overflow = true;
    }
    return n;
}

std::string Describe(const Narrowed& n) { return n.overflow ? "EOverflow" : Hex(n.stored); }

void CheckStored(const SixByteReal& r) {
    const Extended widened = eolica::ToExtended(r);
    const Extended expected = ExpectedWidened(r);
    if (!SameBits(widened, expected)) {
        Fail("ToExtended reads the bytes as the rule says",
             Hex(r) + " widened to " + Bits(widened) + ", expected " + Bits(expected));
    }
    const Narrowed back = Narrow(widened);
    const SixByteReal want = r.bytes[0] == 0 ? SixByteReal{} : r;
    if (back.overflow || back.stored != want) {
        Fail("narrowing a widened stored value gives its bytes back (six zero bytes for exponent 0)",
             Hex(r) + " came back as " + Describe(back));
    }
}

void CheckNarrowing(const Extended& x) {
    const Narrowed got = Narrow(x);
    const Narrowed expected = ExpectedNarrowed(x);
    if (got.overflow != expected.overflow || (!got.overflow && got.stored != expected.stored)) {
        Fail("FromExtended narrows as the rule says",
             Bits(x) + " narrowed to " + Describe(got) + ", expected " + Describe(expected));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eolica::fuzz::BeginInput(data, size);
    std::array<std::uint8_t, 16> in{};
    std::copy_n(data, std::min(size, in.size()), in.begin());

    const auto signAndExponent = static_cast<std::uint16_t>((in[0] << 8) | in[1]);
    std::uint64_t significand = 0;
    for (std::size_t i = 2; i < 10; ++i) significand = (significand << 8) | in[i];
    CheckNarrowing(Extended((signAndExponent & 0x8000) != 0, static_cast<std::uint16_t>(signAndExponent & 0x7FFF),
                            significand));

    SixByteReal first, second;
    std::copy_n(in.begin(), 6, first.bytes.begin());
    std::copy_n(in.begin() + 10, 6, second.bytes.begin());
    CheckStored(first);
    CheckStored(second);
    return 0;
}
