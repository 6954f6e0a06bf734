// SPDX-License-Identifier: MIT
// CSV writing for the batch command: comma-separated fields, double quotes
// where needed, LF line ends, and the guard that keeps a spreadsheet from
// running a field as a formula. Every field the command writes goes through
// here, whatever its text.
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

/// The character put in front of a field that a spreadsheet would otherwise
/// run as a formula.
inline constexpr char kFormulaGuard = '\'';

/// Whether a field's text gets kFormulaGuard in front: it starts with a
/// formula starter and is not a number (a number, "-1" say, is never
/// changed). For a text written in pieces, `number` says whether it can
/// still be one after its first piece.
/// Example: ("=1+1", false) and ("-", false) do; ("-1", true) and
/// (" =1", false) do not.
constexpr bool NeedsFormulaGuard(std::string_view text, bool number) {
    return !number && !text.empty() && StartsLikeFormula(text.front());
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

/// A field too long to hold, written in pieces: always in double quotes,
/// kFormulaGuard first when `guarded`, each double quote inside doubled.
/// Example: OpenCsvField(out, true), AppendToCsvField(out, "=\"A"),
/// AppendToCsvField(out, "1"), CloseCsvField(out) append "\"'=\"\"A1\"".
void OpenCsvField(std::string& out, bool guarded);
void AppendToCsvField(std::string& out, std::string_view piece);
void CloseCsvField(std::string& out);

/// Appends one row: the fields separated by commas, then an LF.
/// Example: {"36", "0.50", ""} is appended as "36,0.50,\n".
void AppendCsvRow(std::string& out, std::initializer_list<std::string_view> fields);

}  // namespace eolica::batch
