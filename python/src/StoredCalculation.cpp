// SPDX-License-Identifier: MIT
#include "StoredCalculation.h"

#include <bit>
#include <cstdint>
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
    const std::uint64_t sign = stored.negative ? std::uint64_t{1} << 63 : 0;
    if (stored.IsZero()) return std::bit_cast<double>(sign);
    // A normal double: the exponent rebiased, the 52 fraction bits below
    // the integer bit (the stored value's 39 and zeros).
    const auto exponent =
        static_cast<std::uint64_t>(static_cast<int>(stored.exponent) - Extended::kBias + 1023);
    const std::uint64_t fraction = (stored.significand << 1) >> 12;
    return std::bit_cast<double>(sign | exponent << 52 | fraction);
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
