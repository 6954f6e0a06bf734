// SPDX-License-Identifier: MIT
// One press of "calcola": the returned results for good, bad and
// overflowing speeds, and the window adapter that applies them in order.
#include "WindEnergy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RecordingWindow.h"

namespace eolica {
namespace {

using Text = std::optional<std::string>;
const Text kAbsent = std::nullopt;

struct PressCase {
    std::string speed;
    Outcome outcome;
    Text power, day, year;
};

void ExpectCalculation(const PressCase& c) {
    SCOPED_TRACE("speed [" + c.speed.substr(0, 50) + "]");
    const Calculation got = Calculate(c.speed);
    EXPECT_EQ(c.outcome, got.outcome);
    EXPECT_EQ(c.power, got.power);
    EXPECT_EQ(c.day, got.day);
    EXPECT_EQ(c.year, got.year);
}

TEST(Calculate, ComputesPowerAndEnergies) {
    const PressCase cases[] = {
        {"36", Outcome::kComputed, "0.50", "12.00", "4380.00"},
        {"72", Outcome::kComputed, "4.00", "96.00", "35040.00"},
        {"10", Outcome::kComputed, "0.01", "0.26", "93.88"},
        {" 10", Outcome::kComputed, "0.01", "0.26", "93.88"},
        {"100", Outcome::kComputed, "10.72", "257.20", "93878.60"},
        {"1e2", Outcome::kComputed, "10.72", "257.20", "93878.60"},
        {"12.", Outcome::kComputed, "0.02", "0.44", "162.22"},
        {"0", Outcome::kComputed, "0.00", "0.00", "0.00"},
        {"-0", Outcome::kComputed, "0.00", "0.00", "0.00"},
        {".", Outcome::kComputed, "0.00", "0.00", "0.00"},
        {"-10", Outcome::kComputed, "-0.01", "-0.26", "-93.88"},
        {"-1", Outcome::kComputed, "-0.00", "-0.00", "-0.09"},
        {"1e-39", Outcome::kComputed, "0.00", "0.00", "0.00"},  // below the storage range: zero
        {"0e5119", Outcome::kComputed, "0.00", "0.00", "0.00"},
        {"3.6", Outcome::kComputed, "0.00", "0.01", "4.38"},
    };
    for (const auto& c : cases) ExpectCalculation(c);
}

TEST(Calculate, EmptyOrMalformedTextProducesNothing) {
    const PressCase cases[] = {
        {"", Outcome::kEmpty, kAbsent, kAbsent, kAbsent},
        {"10 ", Outcome::kMalformed, kAbsent, kAbsent, kAbsent},
        {"7,5", Outcome::kMalformed, kAbsent, kAbsent, kAbsent},
        {"abc", Outcome::kMalformed, kAbsent, kAbsent, kAbsent},
        {"-", Outcome::kMalformed, kAbsent, kAbsent, kAbsent},
        {" ", Outcome::kMalformed, kAbsent, kAbsent, kAbsent},
        {"5e", Outcome::kMalformed, kAbsent, kAbsent, kAbsent},
        {std::string("3\0", 2), Outcome::kMalformed, kAbsent, kAbsent, kAbsent},
        // 38 zeros: the partial value 10^38 still fits the storage format.
        {"1" + std::string(38, '0') + "x", Outcome::kMalformed, kAbsent, kAbsent, kAbsent},
    };
    for (const auto& c : cases) ExpectCalculation(c);
}

TEST(Calculate, OverflowKeepsExactlyTheResultsProducedBeforeIt) {
    const PressCase cases[] = {
        // The speed itself does not fit the storage format.
        {"1e39", Outcome::kOverflow, kAbsent, kAbsent, kAbsent},
        {"0e5120", Outcome::kOverflow, kAbsent, kAbsent, kAbsent},
        {"1e5000", Outcome::kOverflow, kAbsent, kAbsent, kAbsent},
        // A malformed text whose digits alone do not fit: the error wins.
        {"1" + std::string(39, '0') + "x", Outcome::kOverflow, kAbsent, kAbsent, kAbsent},
        {std::string(6000, '9') + ",", Outcome::kOverflow, kAbsent, kAbsent, kAbsent},
        // The power overflows.
        {"1e20", Outcome::kOverflow, kAbsent, kAbsent, kAbsent},
        // The yearly energy overflows: power and daily energy are produced.
        {"7.5e13", Outcome::kOverflow, " 4.5E+0036", " 1.1E+0038", kAbsent},
        {"-7.5e13", Outcome::kOverflow, "-4.5E+0036", "-1.1E+0038", kAbsent},
        {"4.5e13", Outcome::kOverflow, "976562499999617872000000000000000000.00", " 2.3E+0037", kAbsent},
    };
    for (const auto& c : cases) ExpectCalculation(c);
}

TEST(Calculate, WarningTextsAreInTheEightBitCodePage) {
    EXPECT_EQ(std::string("Inserire la velocit\xE0 del vento in km/h"), WarningText(Outcome::kEmpty));
    EXPECT_EQ(std::string("Inserire in modo corretto la velocit\xE0 del vento in km/h"),
              WarningText(Outcome::kMalformed));
    EXPECT_TRUE(WarningText(Outcome::kComputed).empty());
    EXPECT_TRUE(WarningText(Outcome::kOverflow).empty());
}

TEST(CalculateInto, WritesWhatCalculateGivesIntoReusedStrings) {
    // The strings start with old texts, long and short, which must not
    // survive in a field the press did not write.
    std::string power(40, 'p'), day = "d", year = "old year";
    for (const char* text : {"36", "-1", " 12.", "7.5e13", "4.5e13", "1e20", "", "7,5", "1e2", "0", "36"}) {
        const Calculation expected = Calculate(text);
        const Outcome outcome = CalculateInto(text, power, day, year);
        EXPECT_EQ(outcome, expected.outcome) << text;
        EXPECT_EQ(power, expected.power.value_or("")) << text;
        EXPECT_EQ(day, expected.day.value_or("")) << text;
        EXPECT_EQ(year, expected.year.value_or("")) << text;
    }
    CalculateInto("7.5e13", power, day, year);
    EXPECT_EQ(power, " 4.5E+0036");
    EXPECT_EQ(day, " 1.1E+0038");
    EXPECT_EQ(year, "");
}

TEST(Button1Click, AppliesTheResultThroughTheWindowInOrder) {
    const struct {
        std::string speed;
        bool throws;
        std::vector<std::string> events;
    } cases[] = {
        {"36", false, {"Edit2: 0.50", "Edit3: 12.00", "Edit4: 4380.00"}},
        {"", false, {"warning: " + std::string(kWarningEmpty)}},
        {"7,5", false, {"warning: " + std::string(kWarningMalformed)}},
        {"1e20", true, {}},
        {"7.5e13", true, {"Edit2:  4.5E+0036", "Edit3:  1.1E+0038"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed [" + c.speed + "]");
        const oracle::RecordedPress press = oracle::PressCalcola(c.speed);
        EXPECT_EQ(c.throws, press.overflow);
        EXPECT_EQ(c.events, press.events);
    }
}

}  // namespace
}  // namespace eolica
