// The host's 80-bit long double as the comparison baseline of the
// benchmarks (x86 only): the same bits as an Extended, moved across.
#pragma once

#include <cstdint>
#include <cstring>

#include "Extended.h"

namespace eolica::bench {

static_assert(sizeof(long double) >= 10, "the baselines need the x86 80-bit long double");

/// The long double with the same 80 bits as x. Example: 1.0 gives 1.0L.
inline long double ToHardware(const Extended& x) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &x.significand, 8);
    const std::uint16_t top = x.SignAndExponent();
    std::memcpy(bytes + 8, &top, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace eolica::bench
