// One line of the batch command: one press of "calcola" and its CSV row.
#pragma once

#include <string>
#include <string_view>

namespace eolica::batch {

/// The CSV header the command writes first, with its LF.
inline constexpr std::string_view kCsvHeader =
    "speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,message\n";

/// What one press of "calcola" gave, every text in UTF-8.
struct SpeedRow {
    std::string speed;    ///< the line, invalid UTF-8 bytes shown as U+FFFD
    std::string power;    ///< Edit2 after the press; empty when not written
    std::string day;      ///< Edit3 after the press; empty when not written
    std::string year;     ///< Edit4 after the press; empty when not written
    std::string message;  ///< empty, the warning, or "Floating point overflow"
};

/// Runs one press of "calcola" on a window whose speed field holds the
/// line's bytes as they are and whose result fields start empty.
/// Example: "36" gives {"36", "0.50", "12.00", "4380.00", ""};
/// "1e20" gives {"1e20", "", "", "", "Floating point overflow"}.
SpeedRow CalculateSpeedRow(std::string_view line);

/// Appends the row in CSV, with its LF.
/// Example: "7,5" with the second warning is appended as
/// "\"7,5\",,,,Inserire in modo corretto la velocità del vento in km/h\n".
void AppendSpeedRow(std::string& out, const SpeedRow& row);

}  // namespace eolica::batch
