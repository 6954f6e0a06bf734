// SPDX-License-Identifier: MIT
#include "BatchCommand.h"

#include <fcntl.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <thread>

#include "LineSplitter.h"
#include "Progress.h"
#include "RowWorkers.h"
#include "SpeedRow.h"
#include "eolica/Version.h"

namespace eolica::batch {
namespace {

constexpr std::string_view kProgram = "eolica-batch";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Files are read as bytes: on Windows without the text mode that would end
// the input at a 0x1A byte and turn CRLF into LF; no descriptor leaks into
// child processes on the systems that know O_CLOEXEC.
#ifdef _WIN32
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
#else
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC;
#endif

constexpr std::string_view kUsage =
    "Usage: eolica-batch [OPTION]... [FILE]...\n"
    "Computes, for each line of each FILE, what the calculator's \"calcola\" button\n"
    "gives for that wind speed in km/h, and writes one CSV row per line:\n"
    "  speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,status,message\n"
    "status is ok, empty, malformed or overflow. With no FILE, or when FILE is -,\n"
    "reads standard input. A speed that is not a number and starts with =, +, -,\n"
    "@, a tab or a CR is written with a leading ' so that no spreadsheet runs it.\n"
    "\n"
    "  --quiet    no progress line on a terminal\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options: every later argument is a FILE\n"
    "\n"
    "Exit status: 0 when every line was processed, whatever its outcome;\n"
    "1 when a FILE could not be read (the others are still processed), the\n"
    "output could not be written, or memory ran out; 2 for wrong arguments.\n";

// The output stream, written row by row through its buffer; remembers the
// first error.
class Output {
public:
    explicit Output(std::FILE* out) : out_(out) {}

    void Write(std::string_view text) {
        if (error_ == 0 && std::fwrite(text.data(), 1, text.size(), out_) != text.size()) {
            error_ = errno != 0 ? errno : EIO;
        }
    }

    // Empties the stream's buffer, so that the rows of each chunk of input
    // go out as soon as it is read (interactive use, pipes).
    bool Flush() {
        if (error_ == 0 && (std::fflush(out_) != 0 || std::ferror(out_))) {
            error_ = errno != 0 ? errno : EIO;
        }
        return error_ == 0;
    }

    int Error() const { return error_; }

private:
    std::FILE* out_;
    int error_ = 0;
};

void Report(std::FILE* err, std::string_view message) {
    std::fprintf(err, "%.*s: %.*s\n", static_cast<int>(kProgram.size()), kProgram.data(),
                 static_cast<int>(message.size()), message.data());
}

// "cannot read 'name': reason"; standard input and output are named
// without quotes, as they are not file names.
void ReportFileError(std::FILE* err, std::string_view what, std::string_view name, bool isFile,
                     int error) {
    std::string message(what);
    message += ' ';
    if (isFile) message += '\'';
    message += name;
    if (isFile) message += '\'';
    message += ": ";
    message += std::strerror(error);
    Report(err, message);
}

// Writes the row of each line the splitter hands on, as it comes.
class RowWriter {
public:
    explicit RowWriter(Output& output) : output_(output), rows_(text_) {}

    void Line(std::string_view line) {
        text_.clear();
        rows_.Line(line);
        output_.Write(text_);
    }
    void LongLineStart(std::string_view piece) {
        text_.clear();
        rows_.LongLineStart(piece);
        output_.Write(text_);
    }
    void LongLinePart(std::string_view piece) {
        text_.clear();
        rows_.LongLinePart(piece);
        output_.Write(text_);
    }
    void LongLineEnd() {
        text_.clear();
        rows_.LongLineEnd();
        output_.Write(text_);
    }

    /// Counts rows written by others (the workers' chunks).
    void Count(std::uint64_t rows) { counted_ += rows; }
    /// The rows written so far, by this writer and by others.
    std::uint64_t Rows() const { return rows_.Rows() + counted_; }

private:
    Output& output_;
    std::string text_;  // reused: no allocation per line once it is large enough
    RowAppender rows_;
    std::uint64_t counted_ = 0;
};

// The size of a regular file, or -1.
std::int64_t RegularFileSize(int fd) {
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<std::int64_t>(status.st_size);
}

// Where the bytes of one input go: to the splitter on this thread, or, once
// the input is spread over the workers, into chunks of whole lines whose
// rows are written in input order as the workers finish them. A line
// longer than twice a chunk goes through the splitter here, after every row
// before it is written; so do the bytes up to the first line end after the
// input is spread, when it is spread in the middle of a line.
class InputFeeder {
public:
    InputFeeder(LineSplitter& splitter, RowWriter& rows, Output& output)
        : splitter_(splitter), rows_(rows), output_(output) {}

    // Chunks still with the workers (an error stopped the input) are waited
    // for, and their rows dropped.
    ~InputFeeder() {
        for (const auto& chunk : inFlight_) workers_->Finished(*chunk, true);
    }
    InputFeeder(const InputFeeder&) = delete;
    InputFeeder& operator=(const InputFeeder&) = delete;

    bool Spread() const { return mode_ != Mode::kAlone; }

    // Spreads the rest of the input over the workers: at once when nothing
    // of the input has been taken yet, from the next line end otherwise.
    void Spread(RowWorkers& workers, std::size_t chunkSize, bool atInputStart) {
        workers_ = &workers;
        chunkSize_ = std::clamp<std::size_t>(chunkSize, 1, LineSplitter::kDefaultHoldLimit);
        maxInFlight_ = std::size_t{workers.Count()} + 2;
        current_ = NewChunk();
        mode_ = atInputStart ? Mode::kChunks : Mode::kToLineEnd;
    }

    // Takes the next bytes of the input.
    void Take(std::string_view data) {
        while (!data.empty()) {
            switch (mode_) {
                case Mode::kAlone:
                    splitter_.Feed(data, rows_);
                    return;
                case Mode::kToLineEnd: {
                    const std::size_t end = data.find('\n');
                    if (end == std::string_view::npos) {
                        splitter_.Feed(data, rows_);
                        return;
                    }
                    splitter_.Feed(data.substr(0, end + 1), rows_);
                    data.remove_prefix(end + 1);
                    mode_ = Mode::kChunks;
                    break;
                }
                case Mode::kChunks:
                    data = AddToChunk(data);
                    break;
            }
        }
    }

    // Writes the rows of the chunks the workers have finished, in order.
    void WriteFinished() { WriteChunks(false); }

    // Writes the row of every whole line taken so far, waiting for the
    // workers: for when the input has nothing more at the moment (someone
    // typing, a slow pipe), so that rows never wait for later lines.
    void WriteWholeLines() {
        if (mode_ == Mode::kChunks) {
            std::string& input = current_->input;
            const std::size_t last = input.rfind('\n');
            if (last != std::string::npos) {
                carry_.assign(input, last + 1);
                input.resize(last + 1);
                Submit();
                current_->input = carry_;
            }
        }
        WriteChunks(true);
    }

    // The end of the input: every row written, the last line's included.
    void Finish() {
        if (mode_ == Mode::kChunks && !current_->input.empty()) Submit();
        WriteChunks(true);
        splitter_.Finish(rows_);
    }

    // A read error: the rows of the whole lines so far are written, an
    // unfinished line is forgotten (or ends where it got to, when it was
    // long and streaming).
    void Abandon() {
        if (mode_ == Mode::kChunks) {
            std::string& input = current_->input;
            const std::size_t last = input.rfind('\n');
            input.resize(last == std::string::npos ? 0 : last + 1);
            if (!input.empty()) Submit();
        }
        if (Spread()) WriteChunks(true);
        splitter_.Abandon(rows_);
    }

private:
    enum class Mode { kAlone, kToLineEnd, kChunks };

    // Adds bytes to the current chunk; returns those that belong after it.
    std::string_view AddToChunk(std::string_view data) {
        std::string& input = current_->input;
        // Invariant: the chunk has no LF from chunkSize_ - 1 on, so it ends
        // at the first LF from there.
        const std::size_t from = input.size() + 1 >= chunkSize_ ? 0 : chunkSize_ - 1 - input.size();
        const std::size_t end = data.find('\n', from);
        if (end != std::string_view::npos) {
            input.append(data.substr(0, end + 1));
            Submit();
            return data.substr(end + 1);
        }
        if (input.size() + data.size() <= 2 * chunkSize_) {
            input.append(data);
            return {};
        }
        // Too much without an LF where the chunk may end: the chunk ends at
        // the last LF so far; the rest of data starts a new chunk.
        const std::size_t last = data.rfind('\n');
        if (last != std::string_view::npos) {
            input.append(data.substr(0, last + 1));
            Submit();
            return data.substr(last + 1);
        }
        // The chunk's last line is longer than a chunk: the lines before it
        // go to the workers, the line to the splitter here once their rows
        // are written.
        const std::size_t lineEnd = input.rfind('\n');
        const std::size_t lineStart = lineEnd == std::string::npos ? 0 : lineEnd + 1;
        carry_.assign(input, lineStart);
        input.resize(lineStart);
        if (!input.empty()) Submit();
        WriteChunks(true);
        splitter_.Feed(carry_, rows_);
        mode_ = Mode::kToLineEnd;
        return data;
    }

    // Hands the current chunk to the workers, after making room for it.
    void Submit() {
        if (inFlight_.size() >= maxInFlight_) {
            workers_->Finished(*inFlight_.front(), true);
            WriteFront();
        }
        workers_->Submit(*current_);
        inFlight_.push_back(std::move(current_));
        current_ = NewChunk();
    }

    // Writes the rows of the chunks at the front that are done; with wait,
    // of every chunk.
    void WriteChunks(bool wait) {
        while (!inFlight_.empty() && workers_->Finished(*inFlight_.front(), wait)) WriteFront();
    }

    void WriteFront() {
        std::unique_ptr<RowChunk> chunk = std::move(inFlight_.front());
        inFlight_.pop_front();
        if (chunk->failure) std::rethrow_exception(chunk->failure);
        output_.Write(chunk->output);
        output_.Flush();
        rows_.Count(chunk->rows);
        chunk->Clear();
        spare_.push_back(std::move(chunk));
    }

    // A cleared chunk: one written before when there is one, so that memory
    // stays what the chunks in flight need.
    std::unique_ptr<RowChunk> NewChunk() {
        if (spare_.empty()) return std::make_unique<RowChunk>();
        std::unique_ptr<RowChunk> chunk = std::move(spare_.back());
        spare_.pop_back();
        return chunk;
    }

    LineSplitter& splitter_;
    RowWriter& rows_;
    Output& output_;
    Mode mode_ = Mode::kAlone;
    RowWorkers* workers_ = nullptr;
    std::size_t chunkSize_ = 1;
    std::size_t maxInFlight_ = 1;
    std::unique_ptr<RowChunk> current_;        // being filled
    std::deque<std::unique_ptr<RowChunk>> inFlight_;  // with the workers, in input order
    std::vector<std::unique_ptr<RowChunk>> spare_;
    std::string carry_;  // the unfinished line of a chunk cut short
};

// The threads that may compute rows: those asked for, or as many as the
// processors the process may run on.
unsigned ThreadsFor(const Parallelism& parallelism) {
    if (parallelism.threads != 0) return parallelism.threads;
    unsigned count = 0;
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        count = static_cast<unsigned>(CPU_COUNT(&allowed));
    }
#endif
    if (count == 0) count = std::thread::hardware_concurrency();
    return std::clamp(count, 1U, Parallelism::kMaxThreads);
}

// The workers shared by every input of a run, started when a first input is
// large enough.
struct Workers {
    const Parallelism& parallelism;
    unsigned threads;
    std::optional<RowWorkers> started;

    RowWorkers* Start() {
        if (threads < 2) return nullptr;
        if (!started) started.emplace(threads);
        return started->Count() > 0 ? &*started : nullptr;
    }
};

// Reads one input to its end, writing a row for each line; a byte-order
// mark at its start is skipped. A large input is spread over the workers.
// Returns 0, or the error that stopped the reading.
int ProcessInput(int fd, std::vector<char>& chunk, LineSplitter& splitter, RowWriter& rows,
                 Output& output, Progress& progress, Workers& workers) {
    const std::int64_t size = RegularFileSize(fd);
    progress.StartInput(size);
    InputFeeder feeder(splitter, rows, output);
    std::int64_t bytesRead = 0;
    std::size_t markMatched = 0;  // bytes of the byte-order mark seen so far
    bool atStart = true;
    for (;;) {
        // The chunk is small, so its size fits the count type of every read().
        const auto got = ::read(fd, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            feeder.Abandon();
            return error;
        }
        if (got == 0) break;
        if (!feeder.Spread() && (size >= workers.parallelism.threshold ||
                                 bytesRead + got >= workers.parallelism.threshold)) {
            if (RowWorkers* started = workers.Start()) {
                feeder.Spread(*started, workers.parallelism.chunkSize, bytesRead == 0);
            }
        }
        bytesRead += got;
        std::string_view data(chunk.data(), static_cast<std::size_t>(got));
        while (atStart && !data.empty()) {
            if (data.front() != kByteOrderMark[markMatched]) {
                // Not a mark after all: the bytes taken for one are text.
                feeder.Take(kByteOrderMark.substr(0, markMatched));
                atStart = false;
            } else {
                data.remove_prefix(1);
                atStart = ++markMatched < kByteOrderMark.size();
            }
        }
        feeder.Take(data);
        // A short read: the input has nothing more for now.
        if (feeder.Spread() && static_cast<std::size_t>(got) < chunk.size()) {
            feeder.WriteWholeLines();
        } else if (feeder.Spread()) {
            feeder.WriteFinished();
        }
        if (!output.Flush()) return 0;
        progress.Update(rows.Rows(), bytesRead);
    }
    if (atStart) feeder.Take(kByteOrderMark.substr(0, markMatched));
    feeder.Finish();
    output.Flush();
    return 0;
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}

// Writes a text that is all the command has to say, and reports a failure.
int WriteAll(std::string_view text, std::FILE* out, std::FILE* err) {
    Output output(out);
    output.Write(text);
    if (!output.Flush()) {
        ReportFileError(err, "cannot write", "standard output", false, output.Error());
        return kExitFailure;
    }
    return kExitSuccess;
}

int Run(const CommandLine& command, int standardInput, std::FILE* out, std::FILE* err,
        const Parallelism& parallelism) {
    Output output(out);
    // On a terminal that also shows the rows, they are progress enough.
    Progress progress(err, !command.quiet && IsTerminal(err) && !IsTerminal(out));
    int status = kExitSuccess;
    try {
        output.Write(kCsvHeader);
        std::vector<char> chunk(std::clamp<std::size_t>(parallelism.readSize, 1, std::size_t{1} << 24));
        LineSplitter splitter;
        RowWriter rows(output);
        Workers workers{parallelism, ThreadsFor(parallelism), std::nullopt};
        for (const std::string& file : command.files) {
            const bool isStandardInput = file == "-";
            const std::string_view name =
                isStandardInput ? "standard input" : std::string_view(file);
            const int fd = isStandardInput ? standardInput : ::open(file.c_str(), kOpenFlags);
            if (fd < 0) {
                int openError = errno;
#ifdef _WIN32
                // Windows refuses to open a folder ("permission denied");
                // elsewhere reading it fails with EISDIR. The same message
                // on every system.
                struct _stat64 info;
                if (openError == EACCES && _stat64(file.c_str(), &info) == 0 &&
                    (info.st_mode & _S_IFMT) == _S_IFDIR) {
                    openError = EISDIR;
                }
#endif
                progress.Erase();
                ReportFileError(err, "cannot read", name, !isStandardInput, openError);
                status = kExitFailure;
                continue;
            }
            const int error = ProcessInput(fd, chunk, splitter, rows, output, progress, workers);
            if (!isStandardInput) ::close(fd);
            if (error != 0) {
                progress.Erase();
                ReportFileError(err, "cannot read", name, !isStandardInput, error);
                status = kExitFailure;
            }
            if (output.Error() != 0) break;
        }
    } catch (const std::bad_alloc&) {
        // Every row written so far is complete, except the row of a line
        // that was streaming when memory ran out.
        output.Flush();
        progress.Erase();
        Report(err, "out of memory");
        return kExitFailure;
    }
    output.Flush();
    progress.Erase();
    if (output.Error() != 0) {
        ReportFileError(err, "cannot write", "standard output", false, output.Error());
        return kExitFailure;
    }
    return status;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine command;
    bool options = true;
    for (const std::string_view arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--quiet") {
            command.quiet = true;
        } else if (options && arg.size() > 1 && arg.front() == '-') {
            if (arg == "--help") {
                command.action = CommandLine::Action::kHelp;
            } else if (arg == "--version") {
                command.action = CommandLine::Action::kVersion;
            } else {
                command.action = CommandLine::Action::kUsageError;
                command.badOption = std::string(arg);
            }
            command.files.clear();
            return command;
        } else {
            command.files.emplace_back(arg);
        }
    }
    if (command.files.empty()) command.files.emplace_back("-");
    return command;
}

std::string_view UsageText() { return kUsage; }

int RunBatch(const std::vector<std::string_view>& args, int standardInput, std::FILE* out,
             std::FILE* err) {
    return RunBatch(args, standardInput, out, err, Parallelism{});
}

int RunBatch(const std::vector<std::string_view>& args, int standardInput, std::FILE* out,
             std::FILE* err, const Parallelism& parallelism) {
    try {
        const CommandLine command = ParseCommandLine(args);
        switch (command.action) {
            case CommandLine::Action::kHelp:
                return WriteAll(kUsage, out, err);
            case CommandLine::Action::kVersion:
                return WriteAll(std::string(kProgram) + " " + kVersion + "\n", out, err);
            case CommandLine::Action::kUsageError:
                Report(err, "unknown option '" + command.badOption + "'");
                std::fprintf(err, "Try '%.*s --help'.\n", static_cast<int>(kProgram.size()),
                             kProgram.data());
                return kExitUsage;
            case CommandLine::Action::kRun:
                break;
        }
        return Run(command, standardInput, out, err, parallelism);
    } catch (const std::bad_alloc&) {
        Report(err, "out of memory");
        return kExitFailure;
    }
}

}  // namespace eolica::batch
