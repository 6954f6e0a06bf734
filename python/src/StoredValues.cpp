// SPDX-License-Identifier: MIT
#include "StoredValues.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace eolica::python {

double StoredToDouble(const Extended& stored) {
    const std::uint64_t sign = stored.negative ? std::uint64_t{1} << 63 : 0;
    if (stored.IsZero()) return std::bit_cast<double>(sign);
    // A normal double: the exponent rebiased, the 52 fraction bits below
    // the integer bit (the stored value's 39 and zeros).
    const auto exponent =
        static_cast<std::uint64_t>(static_cast<int>(stored.exponent) - Extended::kBias + 1023);
    const std::uint64_t fraction = (stored.significand << 1) >> 12;
    return std::bit_cast<double>(sign | exponent << 52 | fraction);
}

StoredValues StoredResultsToDoubles(const StoredResults& stored) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    return {stored.reached >= 1 ? StoredToDouble(stored.power) : kNaN,
            stored.reached >= 2 ? StoredToDouble(stored.day) : kNaN,
            stored.reached >= 3 ? StoredToDouble(stored.year) : kNaN};
}

}  // namespace eolica::python
