// SPDX-License-Identifier: MIT
// The calculation as the page calls it from JavaScript: a C interface with
// UTF-8 texts in and out. The speed is converted to Windows-1252 exactly as
// the desktop window converts its field (a character the code page cannot
// hold becomes "?"), and the results and warnings come back as UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "CodePage.h"
#include "Vocabulary.h"
#include "WindEnergy.h"

namespace {

// The texts of the last press: the three results, the warning, the error
// and the outcome's word. Held here so that JavaScript can read them after
// eolica_calculate returns.
std::optional<std::string> lastTexts[6];

// The outcome's message where its box is `box`, as UTF-8.
std::optional<std::string> MessageIn(eolica::Outcome outcome, eolica::OutcomeBox box) {
    if (eolica::OutcomeOf(outcome).box != box) return std::nullopt;
    return std::string(eolica::OutcomeMessageUtf8(outcome));
}

}  // namespace

extern "C" {

/// Runs one press of "calcola" on the UTF-8 speed text of `length` bytes
/// at `utf8` (which need not end in a NUL) and returns the outcome's code,
/// its place in the outcome table. The texts it produced, its word among
/// them, are then read with eolica_text.
///
/// Example: "36" returns 0, with eolica_text(0..2) "0.50", "12.00",
/// "4380.00", eolica_text(3) and (4) null and eolica_text(5) "ok"; ""
/// returns 1, with eolica_text(3) "Inserire la velocità del vento in km/h"
/// and eolica_text(5) "empty".
int eolica_calculate(const char* utf8, std::size_t length) {
    const std::string_view speed = length == 0 ? std::string_view() : std::string_view(utf8, length);
    const eolica::Calculation result = eolica::Calculate(eolica::Utf8ToCp1252(speed));
    const auto utf8Of = [](const std::optional<std::string>& text) -> std::optional<std::string> {
        if (!text) return std::nullopt;
        return eolica::Cp1252ToUtf8(*text);
    };
    lastTexts[0] = utf8Of(result.power);
    lastTexts[1] = utf8Of(result.day);
    lastTexts[2] = utf8Of(result.year);
    lastTexts[3] = MessageIn(result.outcome, eolica::OutcomeBox::kWarning);
    lastTexts[4] = MessageIn(result.outcome, eolica::OutcomeBox::kError);
    lastTexts[5] = std::string(eolica::OutcomeWord(result.outcome));
    return static_cast<int>(eolica::OutcomeCode(result.outcome));
}

/// A text of the last press as a NUL-terminated UTF-8 string, or null when
/// the press did not produce it: 0 the power (Edit2), 1 the energy per day
/// (Edit3), 2 the energy per year (Edit4), 3 the warning, 4 the error's
/// message, 5 the outcome's word. Valid until the next eolica_calculate.
///
/// Example: after "7.5e13", 0 gives " 4.5E+0036", 1 gives " 1.1E+0038",
/// 2 and 3 give null, 4 gives "Floating point overflow" and 5 "overflow".
const char* eolica_text(int which) {
    if (which < 0 || which > 5 || !lastTexts[which]) return nullptr;
    return lastTexts[which]->c_str();
}

}  // extern "C"
