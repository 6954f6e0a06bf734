// SPDX-License-Identifier: MIT
#include "RowFeeder.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "Processors.h"

namespace eolica::batch {
namespace {

// The text fed to the splitter at a time on the calling thread, so that
// the rows waiting to be written stay few (a row is at most a few dozen
// bytes per byte of its line, for a line of invalid bytes; about fifty
// for an empty line).
constexpr std::size_t kHereSlice = std::size_t{16} << 10;

// The threads that may compute rows: those asked for, or as many as the
// processors the process may run on.
unsigned ThreadsFor(const Parallelism& parallelism) {
    if (parallelism.threads != 0) return parallelism.threads;
    return std::min(AllowedProcessors(), Parallelism::kMaxThreads);
}

}  // namespace

RowFeeder::RowFeeder(TextOutput& output, const Parallelism& parallelism, std::FILE* messages,
                     Progress* progress)
    : output_(output), parallelism_(parallelism), messageStream_(messages), progress_(progress) {}

RowFeeder::~RowFeeder() {
    for (const auto& chunk : inFlight_) workers_->Finished(*chunk, true);
}

void RowFeeder::StartInput() {
    mode_ = Mode::kHere;
    taken_ = false;
    column_ = nullptr;
}

void RowFeeder::StartCsvInput(const CsvColumn& column, std::string name) {
    StartInput();
    column_ = &column;
    inputName_ = std::move(name);
    csvReader_ = CsvReader();
    csvHere_.ExpectHeader(&column, &firstHeader_);
}

void RowFeeder::SpreadIfLarge(std::int64_t size, std::int64_t bytesRead) {
    if (mode_ != Mode::kHere || InputRejected()) return;
    if (size < parallelism_.threshold && bytesRead < parallelism_.threshold) return;
    if (!workersTried_) {
        workersTried_ = true;
        const unsigned threads = ThreadsFor(parallelism_);
        if (threads >= 2) workers_.emplace(threads);
    }
    if (!workers_ || workers_->Count() == 0) return;
    chunkSize_ = std::clamp<std::size_t>(parallelism_.chunkSize, 1, LineSplitter::kDefaultHoldLimit);
    maxInFlight_ = std::size_t{workers_->Count()} + 2;
    if (!current_) current_ = NewChunk();
    // Spread in the middle of the input, the line under way ends here; a
    // CSV input's header is read here.
    const bool headerToRead = column_ != nullptr && !csvHere_.HeaderRead();
    if (taken_ || headerToRead) {
        mode_ = Mode::kToLineEnd;
    } else {
        mode_ = Mode::kChunks;
        if (column_ != nullptr) StartCsvChunks();
    }
}

void RowFeeder::Take(std::string_view text) {
    if (!text.empty()) taken_ = true;
    while (!text.empty()) {
        // A CSV input whose header failed gives no rows.
        if (InputRejected()) return;
        switch (mode_) {
            case Mode::kHere:
                FeedHere(text);
                return;
            case Mode::kToLineEnd: {
                std::size_t end = 0;
                if (column_ != nullptr) {
                    CsvScan scan{csvReader_.State()};
                    end = FindCsvRecordEnd(text, 0, scan);
                } else {
                    end = text.find('\n');
                }
                if (end == std::string_view::npos) {
                    FeedHere(text);
                    return;
                }
                FeedHere(text.substr(0, end + 1));
                text.remove_prefix(end + 1);
                mode_ = Mode::kChunks;
                if (column_ != nullptr) StartCsvChunks();
                break;
            }
            case Mode::kChunks:
                text = column_ != nullptr ? AddCsvToChunk(text) : AddToChunk(text);
                break;
        }
    }
}

void RowFeeder::WriteRows(bool waitForAll) {
    if (waitForAll && mode_ == Mode::kChunks && column_ != nullptr) {
        if (lastEnd_ > 0) {
            std::string& input = current_->input;
            const CsvState state = scanState_;
            const std::uint64_t linesAfter = chunkLines_ - linesAtLastEnd_;
            carry_.assign(input, lastEnd_);
            input.resize(lastEnd_);
            chunkLines_ = linesAtLastEnd_;
            SubmitCsv();
            current_->input = carry_;
            scanState_ = state;
            chunkLines_ = linesAfter;
        }
    } else if (waitForAll && mode_ == Mode::kChunks) {
        std::string& input = current_->input;
        const std::size_t last = input.rfind('\n');
        if (last != std::string::npos) {
            carry_.assign(input, last + 1);
            input.resize(last + 1);
            Submit();
            current_->input = carry_;
        }
    }
    WriteChunks(waitForAll);
}

void RowFeeder::EndInput() {
    if (mode_ == Mode::kChunks && !current_->input.empty()) {
        if (column_ != nullptr) {
            SubmitCsv();
        } else {
            Submit();
        }
    }
    WriteChunks(true);
    if (column_ != nullptr) {
        csvReader_.Finish(csvHere_);
    } else {
        splitter_.Finish(here_);
    }
    WriteHere();
    mode_ = Mode::kHere;
}

void RowFeeder::AbandonInput() {
    if (mode_ == Mode::kChunks && column_ != nullptr) {
        current_->input.resize(lastEnd_);
        chunkLines_ = linesAtLastEnd_;
        if (!current_->input.empty()) {
            SubmitCsv();
        } else {
            StartCsvChunks();
        }
    } else if (mode_ == Mode::kChunks) {
        std::string& input = current_->input;
        const std::size_t last = input.rfind('\n');
        input.resize(last == std::string::npos ? 0 : last + 1);
        if (!input.empty()) Submit();
    }
    WriteChunks(true);
    if (column_ != nullptr) {
        csvReader_.Abandon(csvHere_);
    } else {
        splitter_.Abandon(here_);
    }
    WriteHere();
    mode_ = Mode::kHere;
}

void RowFeeder::InterruptInput() {
    if (column_ != nullptr) {
        // A record's row spilled before its end: taken back if the output
        // can, and the record then forgotten as one never spilled.
        if (csvHere_.Spilled() && output_.DropPart()) {
            csvHere_.ForgetSpilled();
            rows_.clear();
        }
    } else if (splitter_.Streaming() && output_.DropPart()) {
        splitter_.Forget();
        here_.ForgetUnfinished();
        rows_.clear();
    }
    AbandonInput();
}

// The lines of the text on this thread, their rows written a slice at a time.
void RowFeeder::FeedHere(std::string_view text) {
    while (!text.empty()) {
        const std::string_view slice = text.substr(0, kHereSlice);
        if (column_ != nullptr) {
            csvReader_.Feed(slice, csvHere_);
        } else {
            splitter_.Feed(slice, here_);
        }
        WriteHere();
        text.remove_prefix(slice.size());
    }
}

void RowFeeder::WriteHere() {
    const std::size_t unfinished = std::min({here_.UnfinishedFrom(), csvHere_.UnfinishedFrom(), rows_.size()});
    output_.Write(std::string_view(rows_).substr(0, unfinished));
    if (unfinished < rows_.size()) output_.WritePart(std::string_view(rows_).substr(unfinished));
    rows_.clear();
    here_.Emptied();
    csvHere_.Emptied();
    if (!messages_.empty()) WriteMessages(messages_);
}

// Each message about a CSV input's records, after the input's name.
void RowFeeder::WriteMessages(std::string& messages) {
    if (messageStream_ != nullptr) {
        output_.Flush();
        if (progress_ != nullptr) progress_->Erase();
        std::string_view rest = messages;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            Report(messageStream_, inputName_ + " " + std::string(rest.substr(0, end)));
            rest.remove_prefix(end + 1);
        }
    }
    messages.clear();
}

// The first chunk of a CSV input's records, after its header or a record
// too long for a chunk.
void RowFeeder::StartCsvChunks() {
    scanState_ = CsvState::kFieldStart;
    chunkLine_ = csvReader_.Line();
    chunkLines_ = 0;
    lastEnd_ = 0;
    linesAtLastEnd_ = 0;
}

// Hands the current chunk of a CSV input, which ends at a record end (or
// at the input's end), to the workers.
void RowFeeder::SubmitCsv() {
    current_->csv = true;
    current_->layout = csvHere_.Layout();
    current_->firstLine = chunkLine_;
    const std::uint64_t next = chunkLine_ + chunkLines_;
    Submit();
    StartCsvChunks();
    chunkLine_ = next;
}

// AddToChunk for a CSV input: the chunk ends at a record end found by the
// quote state. Returns what belongs after the chunk.
std::string_view RowFeeder::AddCsvToChunk(std::string_view text) {
    std::string& input = current_->input;
    // As for lines: the chunk ends at the first record end from chunkSize_ - 1 on.
    const std::size_t from = input.size() + 1 >= chunkSize_ ? 0 : chunkSize_ - 1 - input.size();
    CsvScan scan{scanState_};
    const std::size_t end = FindCsvRecordEnd(text, from, scan);
    if (end != std::string_view::npos) {
        input.append(text.substr(0, end + 1));
        chunkLines_ += scan.lines;
        SubmitCsv();
        return text.substr(end + 1);
    }
    if (input.size() + text.size() <= 2 * chunkSize_) {
        if (scan.lastEnd != std::string_view::npos) {
            lastEnd_ = input.size() + scan.lastEnd;
            linesAtLastEnd_ = chunkLines_ + scan.linesAtLastEnd;
        }
        input.append(text);
        chunkLines_ += scan.lines;
        scanState_ = scan.state;
        return {};
    }
    // Too much without a record end where the chunk may end: the chunk ends
    // at the last record end so far.
    if (scan.lastEnd != std::string_view::npos) {
        input.append(text.substr(0, scan.lastEnd));
        chunkLines_ += scan.linesAtLastEnd;
        SubmitCsv();
        return text.substr(scan.lastEnd);
    }
    // The chunk's last record is longer than a chunk: the records before it
    // go to the workers, the record to the reader here once their rows are
    // written.
    const std::uint64_t recordLine = chunkLine_ + linesAtLastEnd_;
    carry_.assign(input, lastEnd_);
    input.resize(lastEnd_);
    chunkLines_ = linesAtLastEnd_;
    if (!input.empty()) SubmitCsv();
    WriteChunks(true);
    csvReader_ = CsvReader(CsvReader::kDefaultHoldLimit, recordLine);
    FeedHere(carry_);
    mode_ = Mode::kToLineEnd;
    return text;
}

// Adds text to the current chunk; returns what belongs after it.
std::string_view RowFeeder::AddToChunk(std::string_view text) {
    std::string& input = current_->input;
    // Invariant: the chunk has no LF from chunkSize_ - 1 on, so it ends at
    // the first LF from there.
    const std::size_t from = input.size() + 1 >= chunkSize_ ? 0 : chunkSize_ - 1 - input.size();
    const std::size_t end = text.find('\n', from);
    if (end != std::string_view::npos) {
        input.append(text.substr(0, end + 1));
        Submit();
        return text.substr(end + 1);
    }
    if (input.size() + text.size() <= 2 * chunkSize_) {
        input.append(text);
        return {};
    }
    // Too much without an LF where the chunk may end: the chunk ends at the
    // last LF so far; the rest of the text starts a new chunk.
    const std::size_t last = text.rfind('\n');
    if (last != std::string_view::npos) {
        input.append(text.substr(0, last + 1));
        Submit();
        return text.substr(last + 1);
    }
    // The chunk's last line is longer than a chunk: the lines before it go
    // to the workers, the line to the splitter here once their rows are
    // written.
    const std::size_t lineEnd = input.rfind('\n');
    const std::size_t lineStart = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    carry_.assign(input, lineStart);
    input.resize(lineStart);
    if (!input.empty()) Submit();
    WriteChunks(true);
    FeedHere(carry_);
    mode_ = Mode::kToLineEnd;
    return text;
}

// Hands the current chunk to the workers, after making room for it.
void RowFeeder::Submit() {
    if (inFlight_.size() >= maxInFlight_) {
        workers_->Finished(*inFlight_.front(), true);
        WriteFront();
    }
    workers_->Submit(*current_);
    inFlight_.push_back(std::move(current_));
    current_ = NewChunk();
}

// Writes the rows of the chunks at the front that are done; with wait, of
// every chunk.
void RowFeeder::WriteChunks(bool wait) {
    while (!inFlight_.empty() && workers_->Finished(*inFlight_.front(), wait)) WriteFront();
}

void RowFeeder::WriteFront() {
    std::unique_ptr<RowChunk> chunk = std::move(inFlight_.front());
    inFlight_.pop_front();
    if (chunk->failure) std::rethrow_exception(chunk->failure);
    output_.Write(chunk->output);
    output_.Flush();
    if (!chunk->messages.empty()) WriteMessages(chunk->messages);
    counted_ += chunk->rows;
    chunk->Clear();
    spare_.push_back(std::move(chunk));
}

// A cleared chunk: one written before when there is one, so that memory
// stays what the chunks in flight need.
std::unique_ptr<RowChunk> RowFeeder::NewChunk() {
    if (spare_.empty()) return std::make_unique<RowChunk>();
    std::unique_ptr<RowChunk> chunk = std::move(spare_.back());
    spare_.pop_back();
    return chunk;
}

}  // namespace eolica::batch
