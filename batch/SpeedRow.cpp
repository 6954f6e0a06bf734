// SPDX-License-Identifier: MIT
#include "SpeedRow.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "Csv.h"

namespace eolica::batch {
namespace {

// A result as a number every CSV reader takes: the scientific form's
// leading blank (which stands for the plus sign) goes. The result texts are
// ASCII, so they are UTF-8 as they stand.
void MakeNumber(std::string& field) {
    if (!field.empty() && field.front() == ' ') field.erase(0, 1);
}

// Whether the line is a number, as far as the apostrophe goes: a text that
// is malformed, or overflowing as it was read after its syntax failed, is
// not; any other outcome's is (or is empty).
bool IsNumberForGuard(std::string_view line, Outcome outcome) {
    switch (outcome) {
        case Outcome::kMalformed:
            return false;
        case Outcome::kOverflow:
            return IsNumberText(line);
        case Outcome::kComputed:
        case Outcome::kEmpty:
            break;
    }
    return true;
}

// The fields after the speed, from the comma that ends it to the LF,
// following `speed`, a speed field that needs no quotes, or nothing. The
// results are numbers without a leading blank and the status is one word:
// neither ever needs quotes. When the message needs none either (none of
// the messages does), the row is put together on the stack and appended at
// once.
void AppendResultFields(std::string& out, std::string_view speed, const SpeedRow& row) {
    const std::string_view results[] = {row.power, row.day, row.year, row.status};
    std::size_t length = speed.size() + 1 + row.message.size() + 1;
    for (const std::string_view field : results) {
        assert(!CsvNeedsQuotes(field));
        length += 1 + field.size();
    }
    std::array<char, 256> text;
    if (length > text.size() || CsvNeedsQuotes(row.message)) {
        out.append(speed);
        for (const std::string_view field : results) {
            out.push_back(',');
            out.append(field);
        }
        out.push_back(',');
        AppendCsvField(out, row.message);
        out.push_back('\n');
        return;
    }
    char* p = std::copy(speed.begin(), speed.end(), text.data());
    for (const std::string_view field : results) {
        *p++ = ',';
        p = std::copy(field.begin(), field.end(), p);
    }
    *p++ = ',';
    p = std::copy(row.message.begin(), row.message.end(), p);
    *p++ = '\n';
    out.append(text.data(), static_cast<std::size_t>(p - text.data()));
}

}  // namespace

Outcome CalculateResults(std::string_view text, SpeedRow& row) {
    const Outcome outcome = CalculateInto(text, row.power, row.day, row.year);
    MakeNumber(row.power);
    MakeNumber(row.day);
    MakeNumber(row.year);
    row.status = StatusText(outcome);
    row.message.assign(OutcomeMessageUtf8(outcome));
    return outcome;
}

void AppendResultColumns(std::string& out, const SpeedRow& row) {
    for (const std::string_view field : {std::string_view(row.power), std::string_view(row.day),
                                         std::string_view(row.year), row.status}) {
        out.push_back(',');
        out.append(field);
    }
    out.push_back(',');
    AppendCsvField(out, row.message);
}

std::string_view ResultColumnsHeader() {
    std::string_view names = kCsvHeader.substr(kCsvHeader.find(','));
    names.remove_suffix(1);  // the LF
    return names;
}

void CalculateSpeedRow(std::string_view line, SpeedRow& row) {
    const Outcome outcome = CalculateResults(line, row);
    if (outcome == Outcome::kComputed) {
        // A computed line is a number: ASCII without NULs, which the echo
        // passes as it is, and never given the apostrophe.
        row.speed.assign(line);
    } else {
        row.speed.clear();
        if (NeedsFormulaGuard(line, IsNumberForGuard(line, outcome))) row.speed.push_back(kFormulaGuard);
        Utf8Replacer echo(Utf8Replacer::kReplaceNul);
        echo.Append(row.speed, line);
        echo.Finish(row.speed);
    }
}

SpeedRow CalculateSpeedRow(std::string_view line) {
    SpeedRow row;
    CalculateSpeedRow(line, row);
    return row;
}

void AppendSpeedRow(std::string& out, const SpeedRow& row) {
    if (CsvNeedsQuotes(row.speed)) {
        AppendCsvField(out, row.speed);
        AppendResultFields(out, {}, row);
    } else {
        AppendResultFields(out, row.speed, row);
    }
}

void StreamedSpeedRow::Start(std::string& out, std::string_view firstPiece) {
    scanner_.Reset();
    echo_ = Utf8Replacer(Utf8Replacer::kReplaceNul);
    scanner_.Feed(firstPiece);
    // A line that starts like a formula gets the apostrophe when its first
    // piece has already left the number syntax.
    OpenCsvField(out, NeedsFormulaGuard(firstPiece, !scanner_.Failed()));
    Echo(out, firstPiece);
}

void StreamedSpeedRow::Continue(std::string& out, std::string_view piece) {
    scanner_.Feed(piece);
    Echo(out, piece);
}

void StreamedSpeedRow::End(std::string& out) {
    echoed_.clear();
    echo_.Finish(echoed_);
    AppendToCsvField(out, echoed_);
    CloseCsvField(out);
    scanner_.Finish();
    SpeedRow row;
    CalculateResults(scanner_.CalculationText(), row);
    AppendResultFields(out, {}, row);
}

void StreamedSpeedRow::Echo(std::string& out, std::string_view piece) {
    echoed_.clear();
    echo_.Append(echoed_, piece);
    AppendToCsvField(out, echoed_);
}

}  // namespace eolica::batch
