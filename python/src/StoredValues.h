// SPDX-License-Identifier: MIT
// The stored results of a press as doubles, for the Python module's
// numeric columns.
#pragma once

#include "Extended.h"
#include "WindEnergy.h"

namespace eolica::python {

/// The value of a stored working value as a double. Exact: a stored value
/// has a 40-bit significand and lies between 2^-129 and 2^127 in magnitude,
/// or is zero. Example: {false, 0x3FFE, 0x8000000000000000} gives 0.5.
double StoredToDouble(const Extended& stored);

/// The three stored results of a press, in kW, kWh per day and kWh per
/// year, as doubles; NaN for each one the press did not reach.
struct StoredValues {
    double power;
    double day;
    double year;
};

/// The doubles of a press's stored results.
/// Example: {0.5, 12, 4380, reached 2} gives {0.5, 12.0, NaN}.
StoredValues StoredResultsToDoubles(const StoredResults& stored);

}  // namespace eolica::python
