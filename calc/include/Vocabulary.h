// SPDX-License-Identifier: MIT
// What every front end says about a press: the outcomes with their words,
// messages and order, and the names of the result columns. Each is written
// here once; the window, the page, the batch command and the Python module
// read them from these tables.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "Extended.h"

namespace eolica {

/// How one press of "calcola" ended. The order is the outcomes' order
/// everywhere: their codes (0 to 3) in the page's module and in the Python
/// module's status categories.
enum class Outcome {
    kComputed,   ///< all three results written
    kEmpty,      ///< the speed text was empty: the first warning, nothing written
    kMalformed,  ///< the speed text is not a number: the second warning, nothing written
    kOverflow,   ///< EOverflow: the results written before it stay
};

/// The box a window shows at the end of a press.
enum class OutcomeBox {
    kNone,     ///< no box: the results are all written
    kWarning,  ///< the warning box, with the outcome's message
    kError,    ///< the error box, with the outcome's message
};

/// One outcome: its word (the status column of the batch command and the
/// Python module, the outcome the page's calculation reports), its message
/// (Windows-1252, "à" is the byte E0; empty for kComputed) and the box that
/// shows the message.
struct OutcomeEntry {
    Outcome outcome;
    std::string_view word;
    std::string_view message;
    OutcomeBox box;
};

/// Every outcome, in the order of the enumeration: kOutcomeTable[code] is
/// the outcome whose code is `code`.
inline constexpr std::array<OutcomeEntry, 4> kOutcomeTable = {{
    {Outcome::kComputed, "ok", "", OutcomeBox::kNone},
    {Outcome::kEmpty, "empty", "Inserire la velocit\xE0 del vento in km/h", OutcomeBox::kWarning},
    {Outcome::kMalformed, "malformed", "Inserire in modo corretto la velocit\xE0 del vento in km/h",
     OutcomeBox::kWarning},
    {Outcome::kOverflow, "overflow", EOverflow::kMessage, OutcomeBox::kError},
}};

/// The outcome's code: its place in kOutcomeTable.
/// Example: OutcomeCode(Outcome::kMalformed) is 2.
constexpr std::size_t OutcomeCode(Outcome outcome) { return static_cast<std::size_t>(outcome); }

/// The outcome's entry. Example: OutcomeOf(Outcome::kComputed).word is "ok".
constexpr const OutcomeEntry& OutcomeOf(Outcome outcome) { return kOutcomeTable[OutcomeCode(outcome)]; }

/// The outcome's word: "ok", "empty", "malformed" or "overflow".
constexpr std::string_view OutcomeWord(Outcome outcome) { return OutcomeOf(outcome).word; }

/// The outcome's message in Windows-1252, empty for kComputed.
/// Example: OutcomeMessage(Outcome::kOverflow) is "Floating point overflow".
constexpr std::string_view OutcomeMessage(Outcome outcome) { return OutcomeOf(outcome).message; }

/// The outcome's message in UTF-8, empty for kComputed. Converted once;
/// the text stays valid for the whole run.
/// Example: OutcomeMessageUtf8(Outcome::kEmpty) is "Inserire la velocità del vento in km/h".
std::string_view OutcomeMessageUtf8(Outcome outcome);

namespace internal {
constexpr bool OutcomeTableInOrder() {
    for (std::size_t i = 0; i < kOutcomeTable.size(); ++i) {
        if (OutcomeCode(kOutcomeTable[i].outcome) != i) return false;
        if (kOutcomeTable[i].word.empty()) return false;
        if (kOutcomeTable[i].message.empty() != (kOutcomeTable[i].box == OutcomeBox::kNone)) return false;
    }
    return true;
}
}  // namespace internal
static_assert(internal::OutcomeTableInOrder(),
              "kOutcomeTable lists each outcome at its code, with a word, and a message exactly where a box shows one");

/// A column of the results of many presses (the batch command's CSV, the
/// Python module's tables).
enum class Column {
    kSpeed,      ///< the speed as given, km/h
    kPower,      ///< the power, kW
    kDay,        ///< the energy per day, kWh
    kYear,       ///< the energy per year, kWh
    kPowerText,  ///< the power as the power field shows it
    kDayText,    ///< the energy per day as its field shows it
    kYearText,   ///< the energy per year as its field shows it
    kStatus,     ///< the outcome's word
    kMessage,    ///< the outcome's message
};

/// A column and its name.
struct ColumnEntry {
    Column column;
    std::string_view name;
};

/// Every column, in the order of the enumeration.
inline constexpr std::array<ColumnEntry, 9> kColumnTable = {{
    {Column::kSpeed, "speed_kmh"},
    {Column::kPower, "power_kw"},
    {Column::kDay, "energy_day_kwh"},
    {Column::kYear, "energy_year_kwh"},
    {Column::kPowerText, "power_text"},
    {Column::kDayText, "energy_day_text"},
    {Column::kYearText, "energy_year_text"},
    {Column::kStatus, "status"},
    {Column::kMessage, "message"},
}};

/// The column's name. Example: ColumnName(Column::kDay) is "energy_day_kwh".
constexpr std::string_view ColumnName(Column column) {
    return kColumnTable[static_cast<std::size_t>(column)].name;
}

namespace internal {
constexpr bool ColumnTableInOrder() {
    for (std::size_t i = 0; i < kColumnTable.size(); ++i) {
        if (static_cast<std::size_t>(kColumnTable[i].column) != i || kColumnTable[i].name.empty()) return false;
    }
    return true;
}
}  // namespace internal
static_assert(internal::ColumnTableInOrder(), "kColumnTable lists each column at its place, with a name");

}  // namespace eolica
