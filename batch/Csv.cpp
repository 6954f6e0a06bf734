// SPDX-License-Identifier: MIT
#include "Csv.h"

namespace eolica::batch {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool CsvNeedsQuotes(std::string_view field) {
    // Must come first: front() and back() are undefined on an empty view.
    if (field.empty()) return false;
    if (IsBlank(field.front()) || IsBlank(field.back())) return true;
    // One pass over the field (find_first_of would search the set of four
    // once for every character).
    for (const char c : field) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

void AppendCsvField(std::string& out, std::string_view field) {
    if (!CsvNeedsQuotes(field)) {
        out.append(field);
        return;
    }
    // No guard is added here, so a caller that needs one has to put it into the field's text
    // itself.
    OpenCsvField(out, false);
    AppendToCsvField(out, field);
    CloseCsvField(out);
}

void OpenCsvField(std::string& out, bool guarded) {
    out.push_back('"');
    if (guarded) out.push_back(kFormulaGuard);
}

void AppendToCsvField(std::string& out, std::string_view piece) {
    // The runs between quotes go in whole.
    for (std::size_t quote = piece.find('"'); quote != std::string_view::npos; quote = piece.find('"')) {
        // The run includes the quote it ends with, and the next line adds the second one: a"b
        // becomes a""b. Nothing is remembered between calls, so a field may be cut anywhere.
        out.append(piece.substr(0, quote + 1));
        out.push_back('"');
        piece.remove_prefix(quote + 1);
    }
    out.append(piece);
}

void CloseCsvField(std::string& out) { out.push_back('"'); }

void AppendCsvRow(std::string& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (const std::string_view field : fields) {
        // The comma goes before each field but the first, so empty fields keep their place: {"",
        // ""} gives ",\n".
        if (!first) out.push_back(',');
        first = false;
        AppendCsvField(out, field);
    }
    out.push_back('\n');
}

}  // namespace eolica::batch
