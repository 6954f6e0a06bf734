// SPDX-License-Identifier: MIT
#include "WindEnergy.h"

#include <array>
#include <string>

#include "CodePage.h"
#include "NumberText.h"
#include "SixByteReal.h"
#include "internal/Arithmetic.h"

namespace eolica {
namespace {

using internal::MultiplyInline;
using internal::RoundToStoredInline;

// 24 and 365, exact: 1.5 × 2^4 and 1.42578125 × 2^8.
constexpr Extended kHoursPerDay{false, Extended::kBias + 4, 0xC000000000000000ULL};
constexpr Extended kDaysPerYear{false, Extended::kBias + 8, 0xB680000000000000ULL};

// The calculation proper; writes each result as it is known, with its
// stored value, so that an EOverflow leaves exactly the results produced
// before it. Its products and stored values are Multiply and
// RoundToStored, inline. Inline itself, so that where the stored results
// are a local nobody reads, their stores are dropped (the texts are written
// from copies, whose addresses do not escape with the local's). Without
// kWriteTexts the texts are left alone: writing never changes a value or
// the outcome, so the stored results are the same.
template <bool kWriteTexts>
EOLICA_INLINE Outcome Run(std::string_view text, std::string& power, std::string& day,
                          std::string& year, StoredResults& stored) {
    if (text.empty()) return Outcome::kEmpty;
    const ReadResult read = ReadNumber(text);
    // Stored before the code is looked at: a malformed text's partial value
    // can still overflow the storage format. Each working value is kept as
    // the extended value its storage holds.
    const Extended speed = RoundToStoredInline(read.value);
    if (read.code != 0) return Outcome::kMalformed;
    const Extended s = RoundToStoredInline(MultiplyInline(speed, SpeedToMetresPerSecond));
    const Extended cube = MultiplyInline(s, MultiplyInline(s, s));
    Extended result = RoundToStoredInline(MultiplyInline(cube, PowerCoefficient));
    stored.power = result;
    stored.reached = 1;
    if constexpr (kWriteTexts) WriteFixed(result, 2, power);

    result = RoundToStoredInline(MultiplyInline(result, kHoursPerDay));
    stored.day = result;
    stored.reached = 2;
    if constexpr (kWriteTexts) WriteFixed(result, 2, day);

    result = RoundToStoredInline(MultiplyInline(result, kDaysPerYear));
    stored.year = result;
    stored.reached = 3;
    if constexpr (kWriteTexts) WriteFixed(result, 2, year);
    return Outcome::kComputed;
}

// One press: the texts emptied, the stored results reset, then Run.
EOLICA_INLINE Outcome Press(std::string_view speed, std::string& power, std::string& day,
                            std::string& year, StoredResults& stored) {
    stored = StoredResults{};
    power.clear();
    day.clear();
    year.clear();
    try {
        return Run<true>(speed, power, day, year, stored);
    } catch (const EOverflow&) {
        return Outcome::kOverflow;
    }
}

}  // namespace

Outcome CalculateInto(std::string_view speed, std::string& power, std::string& day, std::string& year,
                      StoredResults& stored) {
    return Press(speed, power, day, year, stored);
}

Outcome CalculateStored(std::string_view speed, StoredResults& stored) {
    stored = StoredResults{};
    std::string unused;
    try {
        return Run<false>(speed, unused, unused, unused, stored);
    } catch (const EOverflow&) {
        return Outcome::kOverflow;
    }
}

Outcome CalculateInto(std::string_view speed, std::string& power, std::string& day, std::string& year) {
    StoredResults unused;
    return Press(speed, power, day, year, unused);
}

Calculation Calculate(std::string_view speed) {
    // The texts are written in place; those the press did not produce are
    // dropped again.
    Calculation out;
    out.outcome = CalculateInto(speed, out.power.emplace(), out.day.emplace(), out.year.emplace());
    if (out.power->empty()) out.power.reset();
    if (out.day->empty()) out.day.reset();
    if (out.year->empty()) out.year.reset();
    return out;
}

std::string_view WarningText(Outcome outcome) {
    const OutcomeEntry& entry = OutcomeOf(outcome);
    return entry.box == OutcomeBox::kWarning ? entry.message : std::string_view();
}

std::string_view OutcomeMessageUtf8(Outcome outcome) {
    static const std::array<std::string, kOutcomeTable.size()> utf8 = [] {
        std::array<std::string, kOutcomeTable.size()> texts;
        for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = Cp1252ToUtf8(kOutcomeTable[i].message);
        return texts;
    }();
    return utf8[OutcomeCode(outcome)];
}

void Button1Click(CalculatorWindow& window) {
    const Calculation result = Calculate(window.Edit1Text());
    const std::string_view warning = WarningText(result.outcome);
    if (!warning.empty()) {
        window.ShowWarning(std::string(warning));
        return;
    }
    if (result.power) window.SetEdit2Text(*result.power);
    if (result.day) window.SetEdit3Text(*result.day);
    if (result.year) window.SetEdit4Text(*result.year);
    if (result.outcome == Outcome::kOverflow) throw EOverflow();
}

}  // namespace eolica
