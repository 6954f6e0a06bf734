// SPDX-License-Identifier: MIT
// Bit-pattern helpers shared by the tests and the fuzz targets: an
// extended value's 80 bits and a SixByteReal's bytes as text, so that a
// failed comparison shows both values in full, and both read from a
// byte string the way the fuzz inputs lay them out; and a source of
// patterns for tests.
#pragma once

#include <cstdint>
#include <string>

#include "Extended.h"
#include "SixByteReal.h"

namespace eolica {

/// An extended value's 80 bits as "SEEE:MMMMMMMMMMMMMMMM".
/// Example: Bits(1.0) is "3FFF:8000000000000000".
std::string Bits(const Extended& x);

/// Six stored bytes in storage order, byte 0 first.
/// Example: StoredHex(10.0) is "84 00 00 00 00 20".
std::string StoredHex(const SixByteReal& r);

/// An extended pattern from 10 bytes: the sign and biased exponent as a
/// big-endian 16-bit word, then the significand big-endian, so that a hex
/// dump reads like the value. Example: 3F FF 80 00 00 00 00 00 00 00 is 1.
Extended ExtendedFromBytes(const std::uint8_t* bytes);

/// The 10 bytes ExtendedFromBytes reads back as x.
void ExtendedToBytes(const Extended& x, std::uint8_t* bytes);

/// Six bytes in storage order.
SixByteReal SixByteRealFromBytes(const std::uint8_t* bytes);

/// The next value of a xorshift64 sequence, which it also leaves in state:
/// a small deterministic source of bit patterns for tests.
/// Example: from state 1 it gives 0x40822041.
inline std::uint64_t NextPattern(std::uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

}  // namespace eolica

#define EXPECT_SAME_BITS(expected, actual) EXPECT_EQ(::eolica::Bits(expected), ::eolica::Bits(actual))
