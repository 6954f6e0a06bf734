// SPDX-License-Identifier: MIT
#include "StoredCalculation.h"

#include <cmath>
#include <limits>

#include "NumberText.h"
#include "SixByteReal.h"

namespace eolica::python {
namespace {

// The steps of CalculateInto in WindEnergy.cpp, through the calculation's
// public operations, with each stored result kept as it is written.
// python/tests checks that texts and outcomes stay those of CalculateInto
// for every speed of the batch command's test data.
Outcome Run(std::string_view text, std::string& power, std::string& day, std::string& year,
            StoredValues& values) {
    if (text.empty()) return Outcome::kEmpty;
    const ReadResult read = ReadNumber(text);
    const Extended speed = RoundToStored(read.value);
    if (read.code != 0) return Outcome::kMalformed;
    const Extended s = RoundToStored(Multiply(speed, SpeedToMetresPerSecond));
    const Extended cube = Multiply(s, Multiply(s, s));
    Extended result = RoundToStored(Multiply(cube, PowerCoefficient));
    WriteFixed(result, 2, power);
    values.power = StoredToDouble(result);

    result = RoundToStored(Multiply(result, Extended::FromInteger(24)));
    WriteFixed(result, 2, day);
    values.day = StoredToDouble(result);

    result = RoundToStored(Multiply(result, Extended::FromInteger(365)));
    WriteFixed(result, 2, year);
    values.year = StoredToDouble(result);
    return Outcome::kComputed;
}

}  // namespace

double StoredToDouble(const Extended& stored) {
    if (stored.IsZero()) return stored.negative ? -0.0 : 0.0;
    // The significand's top 53 bits hold all 40 of a stored value's.
    const double magnitude = std::ldexp(static_cast<double>(stored.significand >> 11),
                                        static_cast<int>(stored.exponent) - Extended::kBias - 52);
    return stored.negative ? -magnitude : magnitude;
}

Outcome CalculateStored(std::string_view speed, std::string& power, std::string& day,
                        std::string& year, StoredValues& values) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    values = {kNaN, kNaN, kNaN};
    power.clear();
    day.clear();
    year.clear();
    try {
        return Run(speed, power, day, year, values);
    } catch (const EOverflow&) {
        return Outcome::kOverflow;
    }
}

}  // namespace eolica::python
