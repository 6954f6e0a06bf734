// SPDX-License-Identifier: MIT
// The wind energy calculation run by the "calcola" button: from the speed
// typed in km/h to the power (kW), the energy per day (kWh) and the energy
// per year (kWh).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Extended.h"
#include "Vocabulary.h"

namespace eolica {

/// What one press of "calcola" produced. The texts are Windows-1252, each
/// present exactly when the press wrote that field before it ended.
struct Calculation {
    Outcome outcome = Outcome::kComputed;
    std::optional<std::string> power;  ///< Edit2, kW
    std::optional<std::string> day;    ///< Edit3, kWh per day
    std::optional<std::string> year;   ///< Edit4, kWh per year
};

/// Runs the calculation of one press on the speed text (Windows-1252, as
/// typed). Throws nothing: an overflow is reported as Outcome::kOverflow
/// with the results produced before it.
///
/// Examples: "36" gives {kComputed, "0.50", "12.00", "4380.00"};
/// "7,5" gives {kMalformed}; "7.5e13" gives {kOverflow, " 4.5E+0036",
/// " 1.1E+0038", absent}; "1e20" gives {kOverflow} with nothing written.
Calculation Calculate(std::string_view speed);

/// The same press with its result texts written into the caller's strings,
/// whose storage is reused: each is emptied first and holds its text when
/// the press wrote that field (a written text is never empty). Returns the
/// outcome; throws nothing.
///
/// Example: "36" gives kComputed with "0.50", "12.00", "4380.00"; "7.5e13"
/// gives kOverflow with " 4.5E+0036", " 1.1E+0038" and an empty year.
Outcome CalculateInto(std::string_view speed, std::string& power, std::string& day, std::string& year);

/// The stored results of one press: the power (kW), the energy per day and
/// per year (kWh), each the extended value its storage holds, which is the
/// value its text is written from and the next result is computed from.
/// `reached` counts the results the press stored, in that order (0 to 3);
/// those after them hold +0.
struct StoredResults {
    Extended power;
    Extended day;
    Extended year;
    int reached = 0;
};

/// CalculateInto that also hands out the stored results, for callers that
/// keep the values behind the texts. The texts and the outcome are those of
/// CalculateInto; stored is overwritten whole. Throws nothing.
///
/// Example: "36" gives kComputed, "0.50", "12.00", "4380.00" and
/// {0.5, 12, 4380, reached 3} (0.5 as stored: 0x3FFE, 0x8000000000000000);
/// "7.5e13" gives kOverflow with reached 2, power and day the stored values
/// written as " 4.5E+0036" and " 1.1E+0038", year +0; "7,5" gives
/// kMalformed with reached 0.
Outcome CalculateInto(std::string_view speed, std::string& power, std::string& day, std::string& year,
                      StoredResults& stored);

/// The stored results and the outcome of a press, as CalculateInto gives
/// them, without writing its texts: for callers that keep only the values.
/// Throws nothing.
///
/// Example: "36" gives kComputed and {0.5, 12, 4380, reached 3}; "7.5e13"
/// gives kOverflow with reached 2; "" gives kEmpty with reached 0.
Outcome CalculateStored(std::string_view speed, StoredResults& stored);

/// The warning a press shows for the outcome (Windows-1252), or an empty
/// text for kComputed and kOverflow, which show none: the outcome's message
/// where its box is the warning box.
/// Example: WarningText(Outcome::kEmpty) is "Inserire la velocit\xE0 del vento in km/h".
std::string_view WarningText(Outcome outcome);

/// The five operations the calculation needs from its window. All texts are
/// 8-bit Windows-1252 ("à" is the byte E0); whoever shows or reads them
/// converts at its own edge.
class CalculatorWindow {
public:
    virtual ~CalculatorWindow() = default;
    /// The text of the speed field Edit1.
    virtual std::string Edit1Text() = 0;
    /// Shows a modal warning; returns when the user has closed it.
    virtual void ShowWarning(const std::string& message) = 0;
    /// Sets the text of the power field Edit2.
    virtual void SetEdit2Text(const std::string& text) = 0;
    /// Sets the text of the energy-per-day field Edit3.
    virtual void SetEdit3Text(const std::string& text) = 0;
    /// Sets the text of the energy-per-year field Edit4.
    virtual void SetEdit4Text(const std::string& text) = 0;
};

/// km/h to m/s: the extended value nearest to 5/18.
inline constexpr Extended SpeedToMetresPerSecond{false, 0x3FFD, 0x8E38E38E38E38E39ULL};
/// kW per (m/s)^3: the extended value nearest to 0.0005.
inline constexpr Extended PowerCoefficient{false, 0x3FF4, 0x83126E978D4FDF3BULL};

/// Warning for an empty speed field (Windows-1252).
inline constexpr std::string_view kWarningEmpty = OutcomeMessage(Outcome::kEmpty);
/// Warning for a speed that is not a valid number (Windows-1252).
inline constexpr std::string_view kWarningMalformed = OutcomeMessage(Outcome::kMalformed);

/// One press of "calcola" on a window: Calculate on the text of Edit1, then
/// its result applied through the window's operations. On an empty or
/// malformed text shows the matching warning and writes nothing. Otherwise
/// writes Edit2, Edit3 and Edit4 in turn, as far as the calculation got,
/// and throws EOverflow after the fields written before an overflow.
///
/// Example: "36" gives "0.50", "12.00", "4380.00"; "1e20" throws EOverflow
/// with nothing written.
void Button1Click(CalculatorWindow& window);

}  // namespace eolica
