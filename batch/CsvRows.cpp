// SPDX-License-Identifier: MIT
#include "CsvRows.h"

#include <algorithm>
#include <limits>

#include "Csv.h"

namespace eolica::batch {
namespace {

// A name from the input, fit for a message: UTF-8, in quotes.
std::string Quoted(std::string_view name) {
    std::string text = "'";
    Utf8Replacer echo(Utf8Replacer::kReplaceNul);
    echo.Append(text, name);
    echo.Finish(text);
    text.push_back('\'');
    return text;
}

// Whether the name is one of the result columns'.
bool IsResultColumn(std::string_view name) {
    std::string_view names = ResultColumnsHeader();
    while (!names.empty()) {
        // The list starts with a comma, so each turn drops one comma, reads one name and stops at
        // the next: ",a,b" gives "a", then "b".
        names.remove_prefix(1);  // the comma
        // At the last name find gives npos; the cap turns it into the remaining length, without
        // which remove_prefix below would run past the end.
        const std::size_t end = std::min(names.find(','), names.size());
        if (names.substr(0, end) == name) return true;
        names.remove_prefix(end);
    }
    return false;
}

// Appends a held field as echoed: UTF-8, the formula guard, quoted where needed.
void AppendEchoedField(std::string& out, std::string& echo, std::string_view field) {
    echo.clear();
    // The guard is decided on the field as read, before any byte is replaced, and goes in first so
    // that it leads the echoed text.
    if (NeedsFormulaGuard(field, IsNumberText(field))) echo.push_back(kFormulaGuard);
    Utf8Replacer utf8(Utf8Replacer::kReplaceNul);
    utf8.Append(echo, field);
    utf8.Finish(echo);
    AppendCsvField(out, echo);
}

std::string FieldCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " field" : " fields");
}

}  // namespace

std::optional<CsvColumn> CsvColumn::FromArgument(std::string_view argument) {
    if (argument.empty()) return std::nullopt;
    CsvColumn column;
    // A sign or a space is enough to make the argument a name, so "+3" is looked up in the header
    // as text.
    const bool digits = std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        column.name = std::string(argument);
        return column;
    }
    std::size_t position = 0;
    for (const char c : argument) {
        // A place beyond any header's size: every header then lacks it. The
        // cap fits size_t on every target, 32-bit ones too, and the next
        // step cannot overflow from it.
        position = std::min<std::size_t>(position * 10 + static_cast<std::size_t>(c - '0'),
                                         (std::numeric_limits<std::size_t>::max() - 9) / 10);
    }
    // Leading zeros do not matter: "007" is place 7, while "000" is refused like "0".
    if (position == 0) return std::nullopt;
    column.position = position;
    return column;
}

std::string CheckCsvHeader(const std::vector<std::string>& names, const CsvColumn& column,
                           const std::vector<std::string>* first, CsvLayout* layout) {
    for (const std::string& name : names) {
        if (IsResultColumn(name)) return "has a column " + Quoted(name) + ", the name of a result column";
    }
    // Order matters as well as spelling, so a layout found for the first input fits each later one
    // that passes.
    if (first != nullptr && names != *first) return "has other columns than the first input";
    std::size_t speed = 0;
    if (column.position != 0) {
        // Places count from 1, so a header of two names takes 1 and 2; past this test the
        // subtraction below gives a valid index.
        if (column.position > names.size()) {
            return "has " + FieldCount(names.size()) + " in its header, no column " + std::to_string(column.position);
        }
        speed = column.position - 1;
    } else {
        const auto found = std::find(names.begin(), names.end(), column.name);
        if (found == names.end()) return "has no column " + Quoted(column.name);
        // A repeated name is ambiguous only when the speed column is chosen by name; a place still
        // picks one column.
        if (std::find(found + 1, names.end(), column.name) != names.end()) {
            return "has more than one column " + Quoted(column.name);
        }
        speed = static_cast<std::size_t>(found - names.begin());
    }
    *layout = CsvLayout{speed, names.size()};
    return {};
}

// Both strings are held by reference and must outlive the writer.
CsvRowWriter::CsvRowWriter(std::string& out, std::string& messages, CsvLayout layout, std::size_t holdLimit)
    : out_(out), messages_(messages), layout_(layout), holdLimit_(holdLimit) {}

// A non-null column_ is what sends the next record to the header code. Both pointers are kept
// until that record ends, so their targets must live that long. The row count is not reset and
// runs on across inputs.
void CsvRowWriter::ExpectHeader(const CsvColumn* column, std::optional<std::vector<std::string>>* first) {
    column_ = column;
    first_ = first;
    names_.clear();
    namesSize_ = 0;
    headerTooLong_ = false;
    rejected_ = false;
}

// The separator before the field under way, and the results before the
// first field beyond the header's.
void CsvRowWriter::StartField() {
    // True once per record at most, at the first extra field. With layout {1, 2}, "t1,36,x"
    // becomes "t1,36,0.50,12.00,4380.00,ok,,x": the results keep their columns and x follows them.
    if (index_ == layout_.columns) {
        if (!speedRead_) CalculateResults({}, results_);
        AppendResultColumns(row_, results_);
        resultsWritten_ = true;
    }
    if (index_ > 0) row_.push_back(',');
}

// A piece of a long field, as echoed, inside its quotes.
void CsvRowWriter::EchoPiece(std::string_view piece) {
    echo_.clear();
    longEcho_.Append(echo_, piece);
    AppendToCsvField(row_, echo_);
}

// A row longer than the hold limit goes out as it grows.
void CsvRowWriter::Spill() {
    if (row_.size() <= holdLimit_) return;
    // Only the first spill of a row marks its start; later pieces follow on from it.
    if (!spilled_) unfinishedFrom_ = out_.size();
    out_.append(row_);
    row_.clear();
    spilled_ = true;
}

void CsvRowWriter::Field(std::string_view field) {
    if (rejected_) return;
    if (column_ != nullptr) {
        HeaderField(field);
        return;
    }
    StartField();
    AppendEchoedField(row_, echo_, field);
    // The results are worked out while the field is at hand, then wait in results_ until the
    // header's last column has been written.
    if (index_ == layout_.speed) {
        CalculateResults(field, results_);
        speedRead_ = true;
    }
    ++index_;
    Spill();
}

void CsvRowWriter::LongFieldStart(std::string_view piece) {
    if (rejected_) return;
    if (column_ != nullptr) {
        headerTooLong_ = true;
        return;
    }
    StartField();
    // Every long field is scanned, not just the speed, because the formula guard depends on
    // whether the text is still a number.
    scanner_.Reset();
    longEcho_ = Utf8Replacer(Utf8Replacer::kReplaceNul);
    scanner_.Feed(piece);
    // A field that starts like a formula gets the apostrophe when its first
    // piece has already left the number syntax.
    OpenCsvField(row_, NeedsFormulaGuard(piece, !scanner_.Failed()));
    EchoPiece(piece);
    Spill();
}

void CsvRowWriter::LongFieldPart(std::string_view piece) {
    if (rejected_ || column_ != nullptr) return;
    scanner_.Feed(piece);
    EchoPiece(piece);
    Spill();
}

void CsvRowWriter::LongFieldEnd() {
    if (rejected_) return;
    if (column_ != nullptr) {
        // An empty name stands in for the long one; it is never checked, since headerTooLong_ is
        // already set.
        names_.emplace_back();
        return;
    }
    // What the replacer still holds must be written before the closing quote to stay inside the
    // field.
    echo_.clear();
    longEcho_.Finish(echo_);
    AppendToCsvField(row_, echo_);
    CloseCsvField(row_);
    if (index_ == layout_.speed) {
        scanner_.Finish();
        // The long field was never held whole, so the speed comes from the text the scanner kept.
        CalculateResults(scanner_.CalculationText(), results_);
        speedRead_ = true;
    }
    ++index_;
    Spill();
}

void CsvRowWriter::RecordEnd(std::uint64_t line, bool unclosedQuote) {
    if (rejected_) return;
    if (column_ != nullptr) {
        EndHeader();
        return;
    }
    // Taken before the padding below moves index_, so the message gives the record's own count.
    const std::size_t fields = index_;
    if (fields != layout_.columns) {
        messages_ += "line " + std::to_string(line) + ": " + FieldCount(fields) + ", the header has " +
                     std::to_string(layout_.columns) + "\n";
    }
    if (unclosedQuote) messages_ += "line " + std::to_string(line) + ": a quoted field is not closed\n";
    // For "t2" with layout {1, 2} one turn adds a comma, and EndRow then adds the results of an
    // empty speed. A record with extra fields skips the loop.
    while (index_ < layout_.columns) {
        StartField();
        ++index_;
    }
    EndRow();
}

void CsvRowWriter::RecordAbandoned() {
    if (rejected_ || column_ != nullptr) return;
    // Nothing of this record is in out_, so dropping it leaves no trace: no row counted and no
    // message. ForgetSpilled leads here too.
    if (!spilled_) {
        row_.clear();
        index_ = 0;
        resultsWritten_ = false;
        speedRead_ = false;
        return;
    }
    while (index_ < layout_.columns) {
        StartField();
        ++index_;
    }
    EndRow();
}

void CsvRowWriter::EndRow() {
    // Already set when the record had extra fields, whose results went in ahead of them.
    if (!resultsWritten_) {
        if (!speedRead_) CalculateResults({}, results_);
        AppendResultColumns(row_, results_);
    }
    row_.push_back('\n');
    out_.append(row_);
    row_.clear();
    spilled_ = false;
    unfinishedFrom_ = std::string::npos;
    index_ = 0;
    resultsWritten_ = false;
    speedRead_ = false;
    ++rows_;
}

void CsvRowWriter::HeaderField(std::string_view field) {
    // The header is held whole, within the limit of one field.
    namesSize_ += field.size() + 1;
    // The added 1 per field makes even empty names count, so a header of nothing but commas also
    // meets the limit. With a limit of 10, "time" and "speed" come to 11 and are too long.
    if (namesSize_ > holdLimit_) headerTooLong_ = true;
    if (headerTooLong_) return;
    names_.emplace_back(field);
}

void CsvRowWriter::EndHeader() {
    const CsvColumn* column = column_;
    // Cleared whatever the check finds, so HeaderRead() turns true even for a refused header;
    // rejected_ then makes the calls that follow do nothing.
    column_ = nullptr;
    std::string problem;
    // Tested first because names_ is incomplete when the header is too long.
    if (headerTooLong_) {
        problem = "has a header longer than " + std::to_string(holdLimit_) + " bytes";
    } else {
        problem = CheckCsvHeader(names_, *column, first_->has_value() ? &**first_ : nullptr, &layout_);
    }
    if (!problem.empty()) {
        messages_ += problem + "\n";
        rejected_ = true;
        return;
    }
    // first_ is filled only by a header that passed, so if the first input is refused, the next
    // good one heads the output.
    if (!first_->has_value()) {
        // The first input's header heads the output.
        std::string row;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (i > 0) row.push_back(',');
            AppendEchoedField(row, echo_, names_[i]);
        }
        row.append(ResultColumnsHeader());
        row.push_back('\n');
        out_.append(row);
        *first_ = std::move(names_);
    }
    names_.clear();
}

}  // namespace eolica::batch
