// SPDX-License-Identifier: MIT
// Rows of the batch command computed on worker threads, a chunk of whole
// lines at a time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "CsvRows.h"
#include "SpeedRow.h"

namespace eolica::batch {

/// A line splitter's handler that appends the CSV row of each line to a
/// text and counts the rows.
/// Example: with a LineSplitter, Feed("36\n") then Finish() append
/// "36,0.50,12.00,4380.00,ok,\n"; Rows() is 1.
class RowAppender {
public:
    explicit RowAppender(std::string& out) : out_(out) {}

    void Line(std::string_view line) {
        CalculateSpeedRow(line, row_);
        AppendSpeedRow(out_, row_);
        ++rows_;
    }
    void LongLineStart(std::string_view piece) {
        unfinishedFrom_ = out_.size();
        streamed_.Start(out_, piece);
    }
    void LongLinePart(std::string_view piece) { streamed_.Continue(out_, piece); }
    void LongLineEnd() {
        streamed_.End(out_);
        unfinishedFrom_ = std::string::npos;
        ++rows_;
    }

    std::uint64_t Rows() const { return rows_; }

    /// Where the text's unfinished row starts (the row of a long line
    /// still streaming), or npos when every row in it is whole.
    std::size_t UnfinishedFrom() const { return unfinishedFrom_; }
    /// The text was written out and emptied: an unfinished row goes on
    /// from its start.
    void Emptied() {
        if (unfinishedFrom_ != std::string::npos) unfinishedFrom_ = 0;
    }
    /// The streaming row is dropped: the next row starts afresh.
    void ForgetUnfinished() { unfinishedFrom_ = std::string::npos; }

private:
    std::string& out_;
    SpeedRow row_;  // reused: its texts keep their storage from line to line
    StreamedSpeedRow streamed_;
    std::uint64_t rows_ = 0;
    std::size_t unfinishedFrom_ = std::string::npos;
};

/// Whole lines (or CSV records) of an input and, once a worker is done
/// with them, their rows.
struct RowChunk {
    /// Whole lines, each with its LF (or whole CSV records); only an input's
    /// last chunk may end with one without.
    std::string input;
    std::string output;         ///< the rows of the lines, in order
    std::uint64_t rows = 0;     ///< how many
    /// For a CSV input (--column): where its speeds are, the line its first
    /// record starts on, and the messages about its records (CsvRowWriter).
    bool csv = false;
    CsvLayout layout;
    std::uint64_t firstLine = 1;
    std::string messages;
    std::exception_ptr failure; ///< what stopped the worker (out of memory), if anything
    bool done = false;          ///< guarded by the workers' lock

    /// Makes the chunk ready for new lines; the texts keep their storage.
    void Clear() {
        input.clear();
        output.clear();
        messages.clear();
        rows = 0;
        failure = nullptr;
        done = false;
    }
};

/// Threads that turn chunks into rows, in the order the chunks come. A
/// chunk handed over stays the caller's: it must stay alive, untouched, until
/// Finished() says it is done.
///
/// Example: RowWorkers workers(2); workers.Submit(chunk);
/// workers.Finished(chunk, true); then chunk.output holds the rows.
class RowWorkers {
public:
    /// Starts up to count threads; Count() says how many could be started.
    explicit RowWorkers(unsigned count);
    /// Lets the threads finish the chunks handed over and joins them.
    ~RowWorkers();
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;

    unsigned Count() const { return static_cast<unsigned>(threads_.size()); }

    /// Hands a chunk over: a thread computes its rows as soon as it is free.
    void Submit(RowChunk& chunk);
    /// Whether the chunk is done; with wait, first waits until it is.
    bool Finished(RowChunk& chunk, bool wait);

private:
    void Work();

    std::mutex lock_;
    std::condition_variable work_;  // a chunk was handed over, or the end
    std::condition_variable done_;  // a chunk is done
    std::deque<RowChunk*> queue_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace eolica::batch
