// SPDX-License-Identifier: MIT
// Reading CSV input in pieces of any size: records of comma-separated
// fields, a field in double quotes holding commas, doubled quotes and line
// breaks, records ended by LF or CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eolica::batch {

/// Where a CSV reader stands between two bytes of a record.
enum class CsvState : unsigned char {
    kFieldStart,     ///< at the start of a field (and of a record)
    kUnquoted,       ///< inside a field that did not start with a quote
    kQuoted,         ///< inside a quoted field
    kQuoteInQuoted,  ///< right after a quote inside a quoted field: it closed the field, or doubles
};

/// What a byte does to the field being read.
enum class CsvAction : unsigned char {
    kText,       ///< the byte is part of the field's text
    kNone,       ///< the byte is an opening or closing quote
    kFieldEnd,   ///< a comma ends the field
    kRecordEnd,  ///< an LF ends the field and the record
};

struct CsvStep {
    CsvState next;
    CsvAction action;
};

/// The one rule of the CSV input, used both to read fields and to find
/// where records end. A quote opens a quoted field only at its start; in a
/// quoted field, commas and line breaks are text and a doubled quote is one
/// quote; the quote that closes it may be followed by more text, which is
/// added as it is (so "ab"cd is abcd). A quote inside a field that did not
/// start with one is text (5"x is 5"x). A CR right before a record's LF is
/// not part of the field; the reader, not this step, holds it back.
/// Example: from kFieldStart, '"' gives {kQuoted, kNone}; from kQuoted, ','
/// gives {kQuoted, kText}; from kQuoteInQuoted, '"' gives {kQuoted, kText}.
constexpr CsvStep NextCsvStep(CsvState state, char c) {
    switch (state) {
        case CsvState::kFieldStart:
            if (c == '"') return {CsvState::kQuoted, CsvAction::kNone};
            break;
        case CsvState::kUnquoted:
            break;
        case CsvState::kQuoted:
            if (c == '"') return {CsvState::kQuoteInQuoted, CsvAction::kNone};
            return {CsvState::kQuoted, CsvAction::kText};
        case CsvState::kQuoteInQuoted:
            if (c == '"') return {CsvState::kQuoted, CsvAction::kText};
            break;
    }
    if (c == ',') return {CsvState::kFieldStart, CsvAction::kFieldEnd};
    if (c == '\n') return {CsvState::kFieldStart, CsvAction::kRecordEnd};
    return {CsvState::kUnquoted, CsvAction::kText};
}

/// Where a scan for record ends stands, and what it found.
struct CsvScan {
    CsvState state = CsvState::kFieldStart;  ///< the quote state where the text scanned so far ends
    std::uint64_t lines = 0;                 ///< the LFs scanned, inside quotes too
    /// The offset in the last text scanned just past its last record end
    /// before the one returned, or npos.
    std::size_t lastEnd = std::string_view::npos;
    std::uint64_t linesAtLastEnd = 0;  ///< lines up to lastEnd
};

/// Follows the quote state over text that continues what scan was left at,
/// to find where records end (CsvReader's records, whatever the pieces).
/// Returns the offset of the first record-ending LF at or after from, the
/// scan stopping right after it; or npos with the whole text scanned.
/// Example: from kFieldStart, "a,\"x\ny\"\nb\n" with from 0 gives 7 (the LF
/// inside quotes ends no record) and 2 lines; with from 8 it gives 9, with
/// lastEnd 8.
inline std::size_t FindCsvRecordEnd(std::string_view text, std::size_t from, CsvScan& scan) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    scan.lastEnd = std::string_view::npos;
    std::size_t i = 0;
    while (i < size) {
        if (scan.state == CsvState::kQuoted) {
            // Only a quote leaves a quoted field: skip to it, counting the
            // line breaks on the way.
            std::size_t next = i;
            while (next < size && data[next] != '"') scan.lines += data[next++] == '\n';
            if (next == size) return std::string_view::npos;
            scan.state = CsvState::kQuoteInQuoted;
            i = next + 1;
            continue;
        }
        const char c = data[i];
        const CsvStep step = NextCsvStep(scan.state, c);
        scan.state = step.next;
        if (c == '\n') {
            ++scan.lines;
            if (step.action == CsvAction::kRecordEnd) {
                if (i >= from) return i;
                scan.lastEnd = i + 1;
                scan.linesAtLastEnd = scan.lines;
            }
        }
        ++i;
    }
    return std::string_view::npos;
}

/// Reads CSV text, fed in pieces of any size, into fields and records
/// (NextCsvStep's rule), handing each on as soon as it ends: the quotes
/// around a field are removed, a doubled quote inside it is one, and every
/// other byte passes as it is, blanks included. A record ends at an LF
/// outside quotes, and a CR right before that LF is dropped; a CR anywhere
/// else is text. Every record has at least one field (an empty line is one
/// empty field); bytes after the last record end form a last record.
///
/// A field of up to holdLimit bytes (at least 1) is held until it ends; a
/// longer one is handed on in pieces as it arrives, so memory stays bounded
/// whatever the input. Which way a field goes depends on its length only,
/// never on the pieces.
///
/// Lines are counted from firstLine, one more for each LF, inside quotes
/// too: a record is known by the line it starts on.
///
/// The handler has the members Field(std::string_view) for a field held
/// whole; LongFieldStart(std::string_view), LongFieldPart(std::string_view)
/// (neither empty) and LongFieldEnd() for a field handed on in pieces; and
/// RecordEnd(std::uint64_t line, bool unclosedQuote), after the record's
/// last field, with the line it started on and whether it ended inside a
/// quoted field (at the end of the input).
///
/// Example: "a,\"b,\"\"c\"\"\"\r\n" gives the fields "a" and "b,\"c\"",
/// then RecordEnd(1, false).
class CsvReader {
public:
    static constexpr std::size_t kDefaultHoldLimit = std::size_t{1} << 20;

    explicit CsvReader(std::size_t holdLimit = kDefaultHoldLimit, std::uint64_t firstLine = 1)
        : holdLimit_(holdLimit < 1 ? 1 : holdLimit), line_(firstLine), recordLine_(firstLine) {}

    /// Hands on each field and record the text completes.
    template <typename Handler>
    void Feed(std::string_view text, Handler& handler) {
        const char* const data = text.data();
        const std::size_t size = text.size();
        std::size_t i = 0;
        while (i < size) {
            started_ = true;
            const char c = data[i];
            if (heldCr_) {
                heldCr_ = false;
                if (c == '\n') {
                    state_ = CsvState::kFieldStart;
                    EndRecord(handler);
                    ++i;
                    continue;
                }
                AddText(std::string_view("\r"), handler);
            }
            if (state_ == CsvState::kQuoted || state_ == CsvState::kUnquoted) {
                // A run of text: up to the next quote in a quoted field, or
                // the next comma, CR or LF in another.
                std::size_t end = i;
                if (state_ == CsvState::kQuoted) {
                    while (end < size && data[end] != '"') ++end;
                } else {
                    while (end < size && data[end] != ',' && data[end] != '\n' && data[end] != '\r') ++end;
                }
                for (std::size_t j = i; j < end; ++j) line_ += data[j] == '\n';
                if (end > i) AddText(text.substr(i, end - i), handler);
                i = end;
                if (i == size) break;
            }
            const char b = data[i];
            if (b == '\r' && state_ != CsvState::kQuoted) {
                // Held back: it goes if the record ends right after it.
                state_ = NextCsvStep(state_, b).next;
                heldCr_ = true;
                ++i;
                continue;
            }
            const CsvStep step = NextCsvStep(state_, b);
            state_ = step.next;
            switch (step.action) {
                case CsvAction::kText:
                    line_ += b == '\n';
                    AddText(text.substr(i, 1), handler);
                    break;
                case CsvAction::kNone:
                    break;
                case CsvAction::kFieldEnd:
                    EndField(handler);
                    break;
                case CsvAction::kRecordEnd:
                    EndRecord(handler);
                    break;
            }
            ++i;
        }
    }

    /// Ends the input: hands on a last record without LF, if any.
    template <typename Handler>
    void Finish(Handler& handler) {
        if (heldCr_) AddText(std::string_view("\r"), handler);
        heldCr_ = false;
        if (started_) {
            const bool unclosed = state_ == CsvState::kQuoted;
            EndField(handler);
            handler.RecordEnd(recordLine_, unclosed);
        }
        state_ = CsvState::kFieldStart;
        started_ = false;
    }

    /// Ends the input in the middle of a record (a read error): the field
    /// under way ends, then the handler's RecordAbandoned().
    template <typename Handler>
    void Abandon(Handler& handler) {
        if (started_) {
            if (heldCr_) AddText(std::string_view("\r"), handler);
            EndField(handler);
            handler.RecordAbandoned();
        }
        heldCr_ = false;
        state_ = CsvState::kFieldStart;
        started_ = false;
    }

    /// The quote state at the point the text fed so far reached.
    CsvState State() const { return state_; }
    /// The line the next byte is on.
    std::uint64_t Line() const { return line_; }
    /// Whether the next record's first byte is next: the text so far ended
    /// a record (or nothing was fed).
    bool AtRecordStart() const { return !started_; }

private:
    template <typename Handler>
    void AddText(std::string_view run, Handler& handler) {
        if (streaming_) {
            handler.LongFieldPart(run);
        } else if (field_.size() + run.size() > holdLimit_) {
            streaming_ = true;
            if (field_.empty()) {
                handler.LongFieldStart(run);
            } else {
                field_.append(run);
                handler.LongFieldStart(field_);
                field_.clear();
            }
        } else {
            field_.append(run);
        }
    }

    template <typename Handler>
    void EndField(Handler& handler) {
        if (streaming_) {
            handler.LongFieldEnd();
            streaming_ = false;
        } else {
            handler.Field(std::string_view(field_));
            field_.clear();
        }
    }

    template <typename Handler>
    void EndRecord(Handler& handler) {
        EndField(handler);
        handler.RecordEnd(recordLine_, false);
        ++line_;
        recordLine_ = line_;
        started_ = false;
    }

    std::size_t holdLimit_;
    std::string field_;
    CsvState state_ = CsvState::kFieldStart;
    bool streaming_ = false;
    bool heldCr_ = false;
    bool started_ = false;  // a byte of the record under way was fed
    std::uint64_t line_;
    std::uint64_t recordLine_;
};

}  // namespace eolica::batch
