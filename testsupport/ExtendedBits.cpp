// SPDX-License-Identifier: MIT
#include "ExtendedBits.h"

#include <cstddef>
#include <cstdio>

namespace eolica {

// Converts extended and six-byte values to hex text and to and from raw bytes. The fields are
// moved by shifts and masks, so the host's byte order plays no part. ExtendedFromBytes and
// ExtendedToBytes mirror each other and must change together; both need a buffer of 10 bytes,
// which they do not check.
std::string Bits(const Extended& x) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04X:%016llX", static_cast<unsigned>(x.SignAndExponent()),
                  static_cast<unsigned long long>(x.significand));
    return buffer;
}

std::string StoredHex(const SixByteReal& r) {
    std::string out;
    for (std::size_t i = 0; i < r.bytes.size(); ++i) {
        // Two hex digits and the terminating zero.
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(r.bytes[i]));
        if (i > 0) out += ' ';
        out += buffer;
    }
    return out;
}

Extended ExtendedFromBytes(const std::uint8_t* bytes) {
    const auto top = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
    std::uint64_t significand = 0;
    for (std::size_t i = 2; i < 10; ++i) significand = (significand << 8) | bytes[i];
    return Extended((top & 0x8000u) != 0, static_cast<std::uint16_t>(top & 0x7FFFu), significand);
}

void ExtendedToBytes(const Extended& x, std::uint8_t* bytes) {
    const std::uint16_t top = x.SignAndExponent();
    bytes[0] = static_cast<std::uint8_t>(top >> 8);
    bytes[1] = static_cast<std::uint8_t>(top & 0xFF);
    // The shift runs from 56 down to 0, so the most significant byte lands in bytes[2].
    for (std::size_t i = 0; i < 8; ++i) bytes[2 + i] = static_cast<std::uint8_t>((x.significand >> (56 - 8 * i)) & 0xFF);
}

SixByteReal SixByteRealFromBytes(const std::uint8_t* bytes) {
    SixByteReal r;
    for (std::size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = bytes[i];
    return r;
}

}  // namespace eolica
