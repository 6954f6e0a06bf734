// SPDX-License-Identifier: MIT
// One line of the batch command: one press of "calcola" and its CSV row.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "CodePage.h"
#include "Csv.h"
#include "NumberText.h"
#include "WindEnergy.h"

namespace eolica::batch {

/// The columns of the command's CSV, in order.
inline constexpr std::array<Column, 6> kCsvColumns = {Column::kSpeed, Column::kPower, Column::kDay,
                                                      Column::kYear,  Column::kStatus, Column::kMessage};

namespace internal {
// The header's characters: the columns' names, a comma between two, an LF.
inline constexpr auto kCsvHeaderText = [] {
    constexpr std::size_t size = [] {
        std::size_t n = 0;
        for (const Column column : kCsvColumns) n += ColumnName(column).size() + 1;
        return n;
    }();
    std::array<char, size> text{};
    std::size_t at = 0;
    for (const Column column : kCsvColumns) {
        if (at > 0) text[at++] = ',';
        for (const char c : ColumnName(column)) text[at++] = c;
    }
    text[at] = '\n';
    return text;
}();
}  // namespace internal

/// The CSV header the command writes first, with its LF:
/// "speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,status,message\n".
inline constexpr std::string_view kCsvHeader{internal::kCsvHeaderText.data(), internal::kCsvHeaderText.size()};

/// What one press of "calcola" gave, every text in UTF-8.
struct SpeedRow {
    /// The line as echoed: each NUL and each byte that is not part of valid
    /// UTF-8 shown as U+FFFD, and an apostrophe in front of a text that is
    /// not a number but starts as a spreadsheet formula does.
    std::string speed;
    std::string power;    ///< Edit2 after the press; empty when not written
    std::string day;      ///< Edit3 after the press; empty when not written
    std::string year;     ///< Edit4 after the press; empty when not written
    std::string_view status;  ///< "ok", "empty", "malformed" or "overflow"
    std::string message;  ///< empty, the warning, or "Floating point overflow"
};

/// The status column's word for an outcome, its OutcomeWord.
/// Example: Outcome::kComputed gives "ok".
constexpr std::string_view StatusText(Outcome outcome) { return OutcomeWord(outcome); }

/// Runs one press of "calcola" on text and fills the row's results, status
/// and message (its speed is left as it is).
/// Example: "72" gives {"4.00", "96.00", "35040.00", "ok", ""}.
Outcome CalculateResults(std::string_view text, SpeedRow& row);

/// Appends the row's fields after the speed, each after a comma, without
/// an LF.
/// Example: the results of "36" are appended as ",0.50,12.00,4380.00,ok,".
void AppendResultColumns(std::string& out, const SpeedRow& row);

/// The header's names of the result columns, each after a comma, without
/// an LF: kCsvHeader without its speed column.
/// Example: ",power_kw,energy_day_kwh,energy_year_kwh,status,message".
std::string_view ResultColumnsHeader();

/// Runs one press of "calcola" on a window whose speed field holds the
/// line's bytes as they are and whose result fields start empty, and fills
/// row (its texts' storage is reused). The results are written as numbers:
/// the scientific form without its leading blank.
/// Example: "36" gives {"36", "0.50", "12.00", "4380.00", "ok", ""};
/// "7.5e13" gives {"7.5e13", "4.5E+0036", "1.1E+0038", "", "overflow",
/// "Floating point overflow"}; "=1+1" gives {"'=1+1", "", "", "",
/// "malformed", the second warning}; "-1" gives {"-1", "-0.00", "-0.00",
/// "-0.09", "ok", ""}.
void CalculateSpeedRow(std::string_view line, SpeedRow& row);

/// The same, into a new row.
SpeedRow CalculateSpeedRow(std::string_view line);

/// Appends the row in CSV, with its LF.
/// Example: "7,5" with the second warning is appended as
/// "\"7,5\",,,,malformed,Inserire in modo corretto la velocità del vento in km/h\n".
void AppendSpeedRow(std::string& out, const SpeedRow& row);

/// The row of a line too long to hold, written while the line streams: the
/// speed field always in double quotes, its apostrophe decided by the
/// line's first piece (for a line starting with "+" or "-": whether that
/// piece has already left the number syntax), and the results, which come
/// from the whole line, once it ends. Memory does not grow with the line.
///
/// Example: Start(out, "=A"), Continue(out, "1"), End(out) append
/// "\"'=A1\",,,,malformed,Inserire in modo corretto la velocità del vento in km/h\n".
class StreamedSpeedRow {
public:
    /// Starts the row with the line's first piece, which is not empty.
    void Start(std::string& out, std::string_view firstPiece);
    /// Continues it with the next piece of the line.
    void Continue(std::string& out, std::string_view piece);
    /// Ends the line and the row.
    void End(std::string& out);

private:
    // Appends the piece's echo to the open speed field.
    void Echo(std::string& out, std::string_view piece);

    NumberScanner scanner_;
    Utf8Replacer echo_{Utf8Replacer::kReplaceNul};
    std::string echoed_;  // one piece's echo, before it is quoted
};

}  // namespace eolica::batch
