// SPDX-License-Identifier: MIT
// The host's own 80-bit unit as an independent check of the software
// arithmetic, on x86 only (32- or 64-bit), where long double is that unit's
// format. EOLICA_HOST_HAS_X87 is defined exactly there.
#pragma once

#include "Extended.h"

namespace eolica {

/// The operations the arithmetic tests compare.
enum class Op { kMultiply, kDivide, kAdd, kRoundToInteger };

}  // namespace eolica

#if defined(__x86_64__) || defined(__i386__)
#define EOLICA_HOST_HAS_X87 1

#include <cstdint>
#include <cstring>
#include <limits>

namespace eolica {

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double is the 80-bit format with a 64-bit significand on x86");

/// The same 80 bits as a long double: in memory, little-endian, the
/// significand, then sign and exponent; the bytes past the tenth are padding.
/// Example: ToHardware({false, 0x3FFF, 0x8000000000000000}) is 1.0L.
inline long double ToHardware(const Extended& x) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint16_t top = x.SignAndExponent();
    std::memcpy(bytes, &x.significand, 8);
    std::memcpy(bytes + 8, &top, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

/// The 80 bits of a long double. Example: FromHardware(1.0L) is 1.0.
inline Extended FromHardware(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t significand;
    std::uint16_t top;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&top, bytes + 8, 2);
    return Extended((top & 0x8000) != 0, static_cast<std::uint16_t>(top & 0x7FFF), significand);
}

/// The host unit's result, in its current modes (64-bit precision, round
/// to nearest, exceptions masked). volatile keeps the compiler from folding
/// or reordering the operation: it happens at run time, in the unit.
/// Example: OnHardware(Op::kAdd, 1, 2) is 3.
inline Extended OnHardware(Op op, const Extended& a, const Extended& b) {
    volatile long double x = ToHardware(a);
    volatile long double y = ToHardware(b);
    volatile long double r = 0;
    switch (op) {
        case Op::kMultiply: r = x * y; break;
        case Op::kDivide: r = x / y; break;
        case Op::kAdd: r = x + y; break;
        case Op::kRoundToInteger: {
            long double v = x;
            __asm__ volatile("frndint" : "+t"(v));
            r = v;
            break;
        }
    }
    return FromHardware(r);
}

}  // namespace eolica

#endif
