// SPDX-License-Identifier: MIT
// The comparison baseline of the calculation: the same steps done the plain
// way, with strtold, the host's long double and snprintf. Its figures may
// differ from the calculation's in the last digit; only its time matters.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace eolica::bench {

/// The three result texts of one speed, or a warning.
struct PlainResult {
    bool malformed = false;  // empty or not a whole number text
    char power[64] = {};
    char energyDay[64] = {};
    char energyYear[64] = {};
};

/// Reads the speed text in km/h with strtold (the whole text must be
/// read), converts it to m/s, and writes power (kW) = 0.0005 × v³, the
/// day's energy (× 24) and the year's (× 365) with "%.2Lf".
///
/// Example: "36" gives "0.50", "12.00", "4380.00"; "7,5" is malformed.
inline PlainResult PlainCalculate(const char* speedText) {
    PlainResult r;
    char* end = nullptr;
    const long double speed = std::strtold(speedText, &end);
    if (*speedText == '\0' || *end != '\0') {
        r.malformed = true;
        return r;
    }
    const long double v = speed * 5.0L / 18.0L;
    const long double power = v * v * v * 0.0005L;
    std::snprintf(r.power, sizeof r.power, "%.2Lf", power);
    const long double day = power * 24.0L;
    std::snprintf(r.energyDay, sizeof r.energyDay, "%.2Lf", day);
    const long double year = day * 365.0L;
    std::snprintf(r.energyYear, sizeof r.energyYear, "%.2Lf", year);
    return r;
}

}  // namespace eolica::bench
