// SPDX-License-Identifier: MIT
// The host's long double as the comparison baseline of the benchmarks: the
// value an Extended holds, as a long double. On x86 the conversion is exact
// (the same 80 bits); where long double is wider it is exact too.
#pragma once

#include <cmath>

#include "Extended.h"

namespace eolica::bench {

/// The long double nearest to x (exact on x86). Example: 1.0 gives 1.0L.
/// Only finite values are expected.
inline long double ToHardware(const Extended& x) {
    const int exponent = (x.exponent == 0 ? 1 : x.exponent) - Extended::kBias - 63;
    const long double magnitude = std::ldexp(static_cast<long double>(x.significand), exponent);
    return x.negative ? -magnitude : magnitude;
}

}  // namespace eolica::bench
