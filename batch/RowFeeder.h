// SPDX-License-Identifier: MIT
// The rows of the batch command's inputs: computed on the calling thread,
// or spread over worker threads for a large input, and written in input
// order.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CsvReader.h"
#include "CsvRows.h"
#include "LineSplitter.h"
#include "Output.h"
#include "Progress.h"
#include "RowWorkers.h"

namespace eolica::batch {

/// How the rows of a large input are spread over threads. The output is
/// the same bytes whatever these are; they only decide the speed.
struct Parallelism {
    /// Threads that compute rows: 0 for as many as the processors the
    /// process may run on (at most kMaxThreads); 1 for none, the calling
    /// thread doing everything itself; 2 or more for that many workers, the
    /// calling thread reading and writing.
    unsigned threads = 0;
    /// An input is spread over the threads from its start when it is a
    /// regular file of at least this many bytes, and from its next line end
    /// once it has delivered this many (a pipe, a terminal). Below it, no
    /// thread is started.
    std::int64_t threshold = std::int64_t{2} << 20;
    /// Bytes of whole lines handed to a thread at a time (1 to 1 MiB). A
    /// line longer than twice this is handled by the calling thread, in
    /// order.
    std::size_t chunkSize = std::size_t{16} << 10;
    /// Bytes asked of each read of an input (1 to 16 MiB).
    std::size_t readSize = std::size_t{64} << 10;

    static constexpr unsigned kMaxThreads = 8;
};

/// Takes the text of each input in pieces of any size and writes the CSV
/// row of each of its lines to the output, in order, as soon as the line
/// is complete. Every row goes one way: appended to a text, which is then
/// written. An input starts on the calling thread; once it is spread over
/// the workers, whole lines go to them a chunk at a time, and a line longer
/// than twice a chunk, or the bytes up to the first line end when the
/// input is spread in the middle of a line, go through the calling thread,
/// after every row before them is written. Memory stays what the chunks in
/// flight and one held line need.
///
/// Example: RowFeeder rows(output, Parallelism{}); rows.StartInput();
/// rows.Take("36\n7"); rows.Take("2");
/// rows.EndInput() write "36,0.50,12.00,4380.00,ok,\n" then the row of "72".
///
/// A CSV input (StartCsvInput) goes the same ways, cut into whole records
/// instead of lines: where a record ends is found by the quote state
/// (FindCsvRecordEnd), never by a bare LF, so that a quoted line break
/// that straddles a chunk stays in its record. Its header is read on the
/// calling thread; the messages about its records go to the message
/// stream, in input order.
class RowFeeder {
public:
    /// Messages about a CSV input's records go to messages (none when null),
    /// after the progress line, when there is one, is erased.
    RowFeeder(TextOutput& output, const Parallelism& parallelism, std::FILE* messages = nullptr,
              Progress* progress = nullptr);
    /// Chunks still with the workers (an error stopped the run) are waited
    /// for, and their rows dropped.
    ~RowFeeder();
    RowFeeder(const RowFeeder&) = delete;
    RowFeeder& operator=(const RowFeeder&) = delete;

    /// A new input starts, on the calling thread.
    void StartInput();

    /// A new CSV input starts, on the calling thread: its first record is
    /// its header, which names its speed column (CsvRowWriter); name is how
    /// messages call the input ("'a.csv'", "standard input"). The column
    /// stays the caller's and must outlive the input.
    void StartCsvInput(const CsvColumn& column, std::string name);

    /// Whether the CSV input's header failed its check (then the input
    /// gives no rows).
    bool InputRejected() const { return column_ != nullptr && csvHere_.Rejected(); }

    /// Spreads the rest of the input over the workers, when it has reached
    /// the threshold: a regular file of size bytes (-1 for any other
    /// input) of which bytesRead are read. Starts the workers the first time.
    void SpreadIfLarge(std::int64_t size, std::int64_t bytesRead);

    /// Takes the next text of the input.
    void Take(std::string_view text);

    /// The input has nothing more for now (someone typing, a slow pipe):
    /// writes the row of every whole line taken so far. With waitForAll
    /// false, only the rows the workers have already finished.
    void WriteRows(bool waitForAll);

    /// The end of the input: every row written, the last line's included.
    void EndInput();

    /// A read error: the rows of the whole lines so far are written, an
    /// unfinished line is forgotten (or ends where it got to, when it was
    /// long and streaming).
    void AbandonInput();

    /// An interruption: as AbandonInput, except that the row of a long
    /// line still streaming is dropped when the output can take back what
    /// went out of it (TextOutput::DropPart), so that the rows written are
    /// those of a run to that line; else it ends where it got to.
    void InterruptInput();

    /// The rows written so far.
    std::uint64_t Rows() const { return here_.Rows() + csvHere_.Rows() + counted_; }

private:
    enum class Mode { kHere, kToLineEnd, kChunks };

    void FeedHere(std::string_view text);
    void WriteHere();
    std::string_view AddToChunk(std::string_view text);
    void Submit();
    void WriteChunks(bool wait);
    void WriteFront();
    std::unique_ptr<RowChunk> NewChunk();
    std::string_view AddCsvToChunk(std::string_view text);
    void SubmitCsv();
    void StartCsvChunks();
    void WriteMessages(std::string& messages);

    TextOutput& output_;
    Parallelism parallelism_;
    std::string rows_;      // rows computed here, not yet written
    LineSplitter splitter_;
    RowAppender here_{rows_};
    std::uint64_t counted_ = 0;  // rows the workers computed
    Mode mode_ = Mode::kHere;
    bool taken_ = false;    // whether any text of the input was taken
    std::optional<RowWorkers> workers_;
    bool workersTried_ = false;
    std::size_t chunkSize_ = 1;
    std::size_t maxInFlight_ = 1;
    std::unique_ptr<RowChunk> current_;                 // being filled
    std::deque<std::unique_ptr<RowChunk>> inFlight_;    // with the workers, in input order
    std::vector<std::unique_ptr<RowChunk>> spare_;
    std::string carry_;  // the unfinished line of a chunk cut short

    // A CSV input: null for lines.
    const CsvColumn* column_ = nullptr;
    std::FILE* messageStream_;
    Progress* progress_;
    std::string inputName_;
    std::string messages_;  // of the records read here, not yet written
    std::optional<std::vector<std::string>> firstHeader_;
    CsvReader csvReader_;
    CsvRowWriter csvHere_{rows_, messages_, CsvLayout{}};
    // The current chunk of a CSV input: the quote state at its end, the
    // line its first record starts on, its LFs, and just past its last
    // record end (0 for none) with the LFs up to there.
    CsvState scanState_ = CsvState::kFieldStart;
    std::uint64_t chunkLine_ = 1;
    std::uint64_t chunkLines_ = 0;
    std::size_t lastEnd_ = 0;
    std::uint64_t linesAtLastEnd_ = 0;
};

}  // namespace eolica::batch
