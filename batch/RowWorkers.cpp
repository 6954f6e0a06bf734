// SPDX-License-Identifier: MIT
#include "RowWorkers.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "CsvReader.h"
#include "Interruption.h"
#include "LineSplitter.h"

namespace eolica::batch {

RowWorkers::RowWorkers(unsigned count) {
    // The threads compute; an interruption goes to the thread that reads.
    const KeepInterruptionsAway away;
    try {
        threads_.reserve(count);
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // The system gave fewer threads (or none): the ones started do.
    } catch (const std::bad_alloc&) {
    }
}

RowWorkers::~RowWorkers() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void RowWorkers::Submit(RowChunk& chunk) {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        queue_.push_back(&chunk);
    }
    work_.notify_one();
}

bool RowWorkers::Finished(RowChunk& chunk, bool wait) {
    std::unique_lock<std::mutex> guard(lock_);
    if (wait) done_.wait(guard, [&chunk] { return chunk.done; });
    return chunk.done;
}

void RowWorkers::Work() {
    for (;;) {
        RowChunk* chunk = nullptr;
        {
            std::unique_lock<std::mutex> guard(lock_);
            work_.wait(guard, [this] { return stop_ || !queue_.empty(); });
            // Chunks handed over before the end are still done.
            if (queue_.empty()) return;
            chunk = queue_.front();
            queue_.pop_front();
        }
        // Only this thread touches the chunk until it is marked done. Each
        // chunk starts at the start of a line (of a record), so a splitter
        // (a reader) of its own gives the lines the input's would.
        try {
            if (chunk->csv) {
                CsvReader reader(CsvReader::kDefaultHoldLimit, chunk->firstLine);
                CsvRowWriter rows(chunk->output, chunk->messages, chunk->layout);
                reader.Feed(chunk->input, rows);
                reader.Finish(rows);
                chunk->rows = rows.Rows();
            } else {
                LineSplitter splitter;
                RowAppender rows(chunk->output);
                splitter.Feed(chunk->input, rows);
                splitter.Finish(rows);
                chunk->rows = rows.Rows();
            }
        } catch (...) {
            chunk->failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> guard(lock_);
            chunk->done = true;
        }
        done_.notify_all();
    }
}

}  // namespace eolica::batch
