// SPDX-License-Identifier: MIT
// The rows of a CSV input (--column): its header checked, each record
// echoed with the results of its speed column after its own fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "NumberText.h"
#include "SpeedRow.h"

namespace eolica::batch {

/// The column of a CSV input that holds the speeds: by its name in the
/// header, or by its place (from 1).
struct CsvColumn {
    std::string name;           ///< the header's name, when position is 0
    std::size_t position = 0;   ///< the column's place from 1, or 0 for by name

    /// The column an argument of --column names: a number from 1 up is a
    /// place, anything else a name. Returns nothing for an empty text and
    /// for 0.
    /// Example: "3" gives place 3; "speed_kmh" and "3a" are names; "0" is
    /// nothing.
    static std::optional<CsvColumn> FromArgument(std::string_view argument);
};

/// Where an input's speeds are, as its header says.
struct CsvLayout {
    std::size_t speed = 0;    ///< the speed column's index, from 0
    std::size_t columns = 1;  ///< the header's number of fields
};

/// Checks an input's header (its fields as read): the speed column must be
/// there once, no column may have a result column's name, and an input
/// after the first must have the first one's header. Returns an empty text
/// with *layout set, or what is wrong, to follow the input's name in a
/// message.
/// Example: {"time", "speed_kmh"} with the name "speed_kmh" gives layout
/// {1, 2}; {"time", "status"} gives "has a column 'status', the name of a
/// result column".
std::string CheckCsvHeader(const std::vector<std::string>& names, const CsvColumn& column,
                           const std::vector<std::string>* first, CsvLayout* layout);

/// A CsvReader's handler that writes the CSV row of each record: the
/// record's own fields, each as a spreadsheet reads back the same value
/// (each NUL and byte that is not UTF-8 shown as U+FFFD, kFormulaGuard in
/// front of a text that is not a number but starts like a formula, quoted
/// where CsvNeedsQuotes says so: the one CSV writer of Csv.h; a field too
/// long to hold always quoted, its guard decided by its start),
/// then the results of its speed column (read as a typed speed), then any
/// fields beyond the header's. A record with fewer fields than the header
/// gets empty ones (a missing speed is the empty text) and a message naming
/// its line; so does one with more, and one whose quote is never closed.
///
/// With a header expected, the first record is the header: checked with
/// CheckCsvHeader, and when it is the first input's, written with the
/// result columns' names after it. A header that fails the check is
/// reported and the whole input is ignored (Rejected()).
///
/// A row is appended to out when its record ends, or in pieces once it is
/// longer than the hold limit. Messages are appended to messages, each
/// with its LF, to follow the input's name.
///
/// Example: with layout {1, 2}, the records "t1,36" and "t2" append
/// "t1,36,0.50,12.00,4380.00,ok,\n" and "t2,,,,,empty,Inserire la
/// velocità del vento in km/h\n", and the message "line 2: 1 field, the
/// header has 2\n".
class CsvRowWriter {
public:
    CsvRowWriter(std::string& out, std::string& messages, CsvLayout layout,
                 std::size_t holdLimit = std::size_t{1} << 20);

    /// The next record is a header, to check against column and, when
    /// *first holds one, against the first input's header; *first is set
    /// to it when it is the first good one.
    void ExpectHeader(const CsvColumn* column, std::optional<std::vector<std::string>>* first);

    void Field(std::string_view field);
    void LongFieldStart(std::string_view piece);
    void LongFieldPart(std::string_view piece);
    void LongFieldEnd();
    void RecordEnd(std::uint64_t line, bool unclosedQuote);
    /// The input stopped in the middle of a record (a read error): a row
    /// already partly written is ended, any other is forgotten.
    void RecordAbandoned();

    /// Where out's unfinished row starts (a row spilled before its record
    /// ended), or npos when every row in it is whole.
    std::size_t UnfinishedFrom() const { return unfinishedFrom_; }
    /// out was written out and emptied: an unfinished row goes on from its
    /// start.
    void Emptied() {
        if (unfinishedFrom_ != std::string::npos) unfinishedFrom_ = 0;
    }
    /// Whether part of the record under way's row is already in out.
    bool Spilled() const { return spilled_; }
    /// The spilled part was taken back from the output: the record under
    /// way is forgotten as one never spilled (RecordAbandoned then drops it).
    void ForgetSpilled() {
        row_.clear();
        spilled_ = false;
        unfinishedFrom_ = std::string::npos;
    }

    /// Rows written, the header's not counted.
    std::uint64_t Rows() const { return rows_; }
    /// Whether the input's header failed its check.
    bool Rejected() const { return rejected_; }
    /// Whether the header is read (or none is expected).
    bool HeaderRead() const { return column_ == nullptr; }
    CsvLayout Layout() const { return layout_; }

private:
    void StartField();
    void EndRow();
    void Spill();
    void EchoPiece(std::string_view piece);
    void HeaderField(std::string_view field);
    void EndHeader();

    std::string& out_;
    std::string& messages_;
    CsvLayout layout_;
    std::size_t holdLimit_;
    std::string row_;          // the row of the record under way
    bool spilled_ = false;     // part of it is already in out_
    std::size_t unfinishedFrom_ = std::string::npos;  // where in out_ that part starts
    std::size_t index_ = 0;    // the field under way
    bool resultsWritten_ = false;
    bool speedRead_ = false;
    SpeedRow results_;
    std::string echo_;         // a held field as echoed
    NumberScanner scanner_;    // a long field's syntax, and a long speed's value
    Utf8Replacer longEcho_{Utf8Replacer::kReplaceNul};
    std::uint64_t rows_ = 0;
    // The header, while it is expected.
    const CsvColumn* column_ = nullptr;
    std::optional<std::vector<std::string>>* first_ = nullptr;
    std::vector<std::string> names_;
    std::size_t namesSize_ = 0;
    bool headerTooLong_ = false;
    bool rejected_ = false;
};

}  // namespace eolica::batch
