// SPDX-License-Identifier: MIT
// One press of "calcola" with the values its fields stand for: the result
// texts and outcome of CalculateInto, and each result's stored value as a
// double, for the Python module's numeric columns.
#pragma once

#include <string>
#include <string_view>

#include "Extended.h"
#include "WindEnergy.h"

namespace eolica::python {

/// The three stored results of a press, in kW, kWh per day and kWh per
/// year; NaN for each one the press did not reach.
struct StoredValues {
    double power;
    double day;
    double year;
};

/// The value of a stored working value as a double. Exact: a stored value
/// has a 40-bit significand and lies between 2^-129 and 2^127 in magnitude,
/// or is zero. Example: {false, 0x3FFE, 0x8000000000000000} gives 0.5.
double StoredToDouble(const Extended& stored);

/// The press on the speed text (Windows-1252, as typed): the same outcome
/// and texts as CalculateInto, written into the caller's strings the same
/// way, and the stored results into values. Throws nothing.
///
/// Example: "36" gives kComputed, "0.50", "12.00", "4380.00" and
/// {0.5, 12.0, 4380.0}; "7.5e13" gives kOverflow, " 4.5E+0036",
/// " 1.1E+0038", "" and {4.5e36 as stored, 1.1e38 as stored, NaN}.
Outcome CalculateStored(std::string_view speed, std::string& power, std::string& day,
                        std::string& year, StoredValues& values);

}  // namespace eolica::python
