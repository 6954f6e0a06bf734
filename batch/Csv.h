// SPDX-License-Identifier: MIT
// CSV writing for the batch command: comma-separated fields, double quotes
// where needed, LF line ends.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eolica::batch {

/// A first character that makes a spreadsheet take a text for a formula,
/// and how the help text names it.
struct FormulaStarter {
    char character;
    std::string_view name;
};

/// Every formula starter: "=", "+", "-", "@", a tab and a CR.
inline constexpr std::array<FormulaStarter, 6> kFormulaStarters = {{
    {'=', "="}, {'+', "+"}, {'-', "-"}, {'@', "@"}, {'\t', "a tab"}, {'\r', "a CR"},
}};

/// Whether a spreadsheet would take a text starting with this byte for a
/// formula: one of kFormulaStarters.
/// Example: '=' and '-' do, '3' and ' ' do not.
constexpr bool StartsLikeFormula(char first) {
    for (const FormulaStarter& starter : kFormulaStarters) {
        if (starter.character == first) return true;
    }
    return false;
}

/// Whether a field must be put in double quotes: it holds a comma, a double
/// quote, a CR or an LF, or it starts or ends with a blank (space or tab),
/// which some readers would otherwise trim.
/// Example: " 4.5E+0036" and "7,5" need quotes; "0.50" and "" do not.
bool CsvNeedsQuotes(std::string_view field);

/// Appends one field to out: as it is, or in double quotes with each
/// double quote inside doubled when CsvNeedsQuotes says so.
/// Example: 3"6 is appended as "3""6" (with the outer quotes).
void AppendCsvField(std::string& out, std::string_view field);

/// Appends one row: the fields separated by commas, then an LF.
/// Example: {"36", "0.50", ""} is appended as "36,0.50,\n".
void AppendCsvRow(std::string& out, std::initializer_list<std::string_view> fields);

}  // namespace eolica::batch
