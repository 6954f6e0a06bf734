// SPDX-License-Identifier: MIT
// The digit string of a decimal expansion, as the writer's tests read and
// build expansions.
#pragma once

#include <cstddef>
#include <string>

#include "internal/DecimalExpansion.h"

namespace eolica {

/// The expansion's digit string: its integer's decimal digits, padded to 18
/// with leading zeros (19 digits from 10^18 on, the leading "1").
/// Example: DigitString({false, 0, 12500000000000000}) is "012500000000000000".
inline std::string DigitString(const internal::DecimalExpansion& e) {
    std::string digits = std::to_string(e.integer);
    if (digits.size() < static_cast<std::size_t>(internal::kExpansionDigits)) {
        digits.insert(0, static_cast<std::size_t>(internal::kExpansionDigits) - digits.size(), '0');
    }
    return digits;
}

}  // namespace eolica
