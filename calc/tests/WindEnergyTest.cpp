// SPDX-License-Identifier: MIT
// One press of "calcola": the returned results for good, bad and
// overflowing speeds, and the window adapter that applies them in order.
#include "WindEnergy.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NumberText.h"
#include "RecordingWindow.h"
#include "SixByteReal.h"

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

// What every front end shows for each outcome: the word, the message in
// UTF-8 and the box, looked up by the outcome, and the outcome found again
// at its code.
TEST(OutcomeTable, GivesEachOutcomeItsWordMessageAndBox) {
    struct Case {
        Outcome outcome;
        std::size_t code;
        std::string_view word;
        std::string_view utf8;
        OutcomeBox box;
    };
    const Case cases[] = {
        {Outcome::kComputed, 0, "ok", "", OutcomeBox::kNone},
        {Outcome::kEmpty, 1, "empty", "Inserire la velocit\xC3\xA0 del vento in km/h", OutcomeBox::kWarning},
        {Outcome::kMalformed, 2, "malformed", "Inserire in modo corretto la velocit\xC3\xA0 del vento in km/h",
         OutcomeBox::kWarning},
        {Outcome::kOverflow, 3, "overflow", "Floating point overflow", OutcomeBox::kError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word));
        EXPECT_EQ(OutcomeCode(c.outcome), c.code);
        EXPECT_EQ(kOutcomeTable.at(c.code).outcome, c.outcome);
        EXPECT_EQ(OutcomeWord(c.outcome), c.word);
        EXPECT_EQ(OutcomeMessageUtf8(c.outcome), c.utf8);
        EXPECT_EQ(OutcomeOf(c.outcome).box, c.box);
    }
    // The overflow's message is the error's own.
    EXPECT_EQ(OutcomeMessage(Outcome::kOverflow), EOverflow().what());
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

// The three fields of an extended value, for comparing and printing.
std::string Fields(const Extended& x) {
    return std::string(x.negative ? "-" : "+") + std::to_string(x.exponent) + ":" +
           std::to_string(x.significand);
}

TEST(CalculateIntoStored, HandsOutTheValuesTheTextsAreWrittenFrom) {
    const Extended half{false, Extended::kBias - 1, Extended::kIntegerBit};
    const struct {
        std::string speed;
        Outcome outcome;
        int reached;
        std::optional<Extended> power, day, year;  // exact where they are known
    } cases[] = {
        {"36", Outcome::kComputed, 3, half, Extended::FromInteger(12), Extended::FromInteger(4380)},
        {"72", Outcome::kComputed, 3, Extended::FromInteger(4), Extended::FromInteger(96),
         Extended::FromInteger(35040)},
        {"0", Outcome::kComputed, 3, Extended(), Extended(), Extended()},
        {"10", Outcome::kComputed, 3, {}, {}, {}},
        {" 12.", Outcome::kComputed, 3, {}, {}, {}},
        {"-10", Outcome::kComputed, 3, {}, {}, {}},
        {"1e2", Outcome::kComputed, 3, {}, {}, {}},
        {"3.6", Outcome::kComputed, 3, {}, {}, {}},
        // The year overflows: the power and the day are stored, the year not.
        {"7.5e13", Outcome::kOverflow, 2, {}, {}, Extended()},
        {"-7.5e13", Outcome::kOverflow, 2, {}, {}, Extended()},
        {"4.5e13", Outcome::kOverflow, 2, {}, {}, Extended()},
        // Nothing stored: the power or the speed overflows, or a warning.
        {"1e20", Outcome::kOverflow, 0, Extended(), Extended(), Extended()},
        {"1e39", Outcome::kOverflow, 0, Extended(), Extended(), Extended()},
        {"", Outcome::kEmpty, 0, Extended(), Extended(), Extended()},
        {"7,5", Outcome::kMalformed, 0, Extended(), Extended(), Extended()},
    };
    // Left over from an earlier press, which must not survive.
    StoredResults stored{Extended::FromInteger(1), Extended::FromInteger(2), Extended::FromInteger(3), 3};
    std::string power, day, year;
    for (const auto& c : cases) {
        SCOPED_TRACE("speed [" + c.speed + "]");
        std::string plainPower, plainDay, plainYear;
        const Outcome plain = CalculateInto(c.speed, plainPower, plainDay, plainYear);
        EXPECT_EQ(c.outcome, CalculateInto(c.speed, power, day, year, stored));
        EXPECT_EQ(plain, c.outcome);
        EXPECT_EQ(plainPower, power);
        EXPECT_EQ(plainDay, day);
        EXPECT_EQ(plainYear, year);
        EXPECT_EQ(c.reached, stored.reached);
        // Without its texts, the press stores the same values.
        StoredResults valuesOnly{Extended::FromInteger(5), Extended::FromInteger(6),
                                 Extended::FromInteger(7), 3};
        EXPECT_EQ(c.outcome, CalculateStored(c.speed, valuesOnly));
        EXPECT_EQ(c.reached, valuesOnly.reached);
        EXPECT_EQ(Fields(stored.power), Fields(valuesOnly.power));
        EXPECT_EQ(Fields(stored.day), Fields(valuesOnly.day));
        EXPECT_EQ(Fields(stored.year), Fields(valuesOnly.year));

        const Extended values[] = {stored.power, stored.day, stored.year};
        const std::optional<Extended> expected[] = {c.power, c.day, c.year};
        const std::string* texts[] = {&power, &day, &year};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("result " + std::to_string(k));
            if (expected[k]) {
                EXPECT_EQ(Fields(*expected[k]), Fields(values[k]));
            }
            if (k >= c.reached) continue;
            // A reached result is a storage value, and its text is written
            // from it; each one after the first is the one before times 24
            // or 365, stored.
            EXPECT_EQ(Fields(values[k]), Fields(RoundToStored(values[k])));
            std::string written;
            WriteFixed(values[k], 2, written);
            EXPECT_EQ(written, *texts[k]);
            if (k > 0) {
                const Extended factor = Extended::FromInteger(k == 1 ? 24 : 365);
                EXPECT_EQ(Fields(RoundToStored(Multiply(values[k - 1], factor))), Fields(values[k]));
            }
        }
    }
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
