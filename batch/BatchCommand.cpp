// SPDX-License-Identifier: MIT
#include "BatchCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "LineSplitter.h"
#include "Progress.h"
#include "SpeedRow.h"
#include "eolica/Version.h"

namespace eolica::batch {
namespace {

constexpr std::string_view kProgram = "eolica-batch";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kReadSize = 64 * 1024;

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
    explicit RowWriter(Output& output) : output_(output) {}

    void Line(std::string_view line) {
        text_.clear();
        CalculateSpeedRow(line, row_);
        AppendSpeedRow(text_, row_);
        output_.Write(text_);
        ++rows_;
    }
    void LongLineStart(std::string_view piece) {
        text_.clear();
        streamed_.Start(text_, piece);
        output_.Write(text_);
    }
    void LongLinePart(std::string_view piece) {
        text_.clear();
        streamed_.Continue(text_, piece);
        output_.Write(text_);
    }
    void LongLineEnd() {
        text_.clear();
        streamed_.End(text_);
        output_.Write(text_);
        ++rows_;
    }

    std::uint64_t Rows() const { return rows_; }

private:
    Output& output_;
    std::string text_;  // reused: no allocation per line once it is large enough
    SpeedRow row_;
    StreamedSpeedRow streamed_;
    std::uint64_t rows_ = 0;
};

// The size of a regular file, or -1.
std::int64_t RegularFileSize(int fd) {
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<std::int64_t>(status.st_size);
}

// Reads one input to its end, writing a row for each line; a byte-order
// mark at its start is skipped. Returns 0, or the error that stopped the
// reading.
int ProcessInput(int fd, std::vector<char>& chunk, LineSplitter& splitter, RowWriter& rows,
                 Output& output, Progress& progress) {
    progress.StartInput(RegularFileSize(fd));
    std::int64_t bytesRead = 0;
    std::size_t markMatched = 0;  // bytes of the byte-order mark seen so far
    bool atStart = true;
    for (;;) {
        // The chunk is small, so its size fits the count type of every read().
        const auto got = ::read(fd, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            splitter.Abandon(rows);
            return error;
        }
        if (got == 0) break;
        bytesRead += got;
        std::string_view data(chunk.data(), static_cast<std::size_t>(got));
        while (atStart && !data.empty()) {
            if (data.front() != kByteOrderMark[markMatched]) {
                // Not a mark after all: the bytes taken for one are text.
                splitter.Feed(kByteOrderMark.substr(0, markMatched), rows);
                atStart = false;
            } else {
                data.remove_prefix(1);
                atStart = ++markMatched < kByteOrderMark.size();
            }
        }
        splitter.Feed(data, rows);
        if (!output.Flush()) return 0;
        progress.Update(rows.Rows(), bytesRead);
    }
    if (atStart) splitter.Feed(kByteOrderMark.substr(0, markMatched), rows);
    splitter.Finish(rows);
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

int Run(const CommandLine& command, int standardInput, std::FILE* out, std::FILE* err) {
    Output output(out);
    // On a terminal that also shows the rows, they are progress enough.
    Progress progress(err, !command.quiet && IsTerminal(err) && !IsTerminal(out));
    int status = kExitSuccess;
    try {
        output.Write(kCsvHeader);
        std::vector<char> chunk(kReadSize);
        LineSplitter splitter;
        RowWriter rows(output);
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
            const int error = ProcessInput(fd, chunk, splitter, rows, output, progress);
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
        return Run(command, standardInput, out, err);
    } catch (const std::bad_alloc&) {
        Report(err, "out of memory");
        return kExitFailure;
    }
}

}  // namespace eolica::batch
