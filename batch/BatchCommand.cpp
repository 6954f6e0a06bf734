#include "BatchCommand.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

#include "LineSplitter.h"
#include "SpeedRow.h"

namespace eolica::batch {
namespace {

constexpr std::string_view kProgram = "eolica-batch";

// Files are read as bytes: on Windows without the text mode that would end
// the input at a 0x1A byte and turn CRLF into LF; no descriptor leaks into
// child processes on the systems that know O_CLOEXEC.
#ifdef _WIN32
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
#else
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC;
#endif
constexpr std::size_t kReadSize = 64 * 1024;

constexpr std::string_view kUsage =
    "Usage: eolica-batch [FILE]...\n"
    "Computes, for each line of each FILE, what the calculator's \"calcola\" button\n"
    "gives for that wind speed in km/h, and writes one CSV row per line:\n"
    "  speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,message\n"
    "With no FILE, or when FILE is -, reads standard input.\n"
    "\n"
    "  --help  show this help and exit\n"
    "  --      end of options: every later argument is a FILE\n"
    "\n"
    "Exit status: 0 when every line was processed, whatever its outcome;\n"
    "2 when a FILE could not be read (the others are still processed)\n"
    "or the arguments are wrong.\n";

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
        if (error_ == 0 && std::fflush(out_) != 0) error_ = errno != 0 ? errno : EIO;
        return error_ == 0;
    }

    int Error() const { return error_; }

private:
    std::FILE* out_;
    int error_ = 0;
};

void ReportError(std::FILE* err, std::string_view what, std::string_view name, int error) {
    std::fprintf(err, "%.*s: %.*s %.*s: %s\n", static_cast<int>(kProgram.size()), kProgram.data(),
                 static_cast<int>(what.size()), what.data(), static_cast<int>(name.size()),
                 name.data(), std::strerror(error));
}

// Reads one input to its end, writing a row for each line. Returns 0, or
// the error that stopped the reading.
int ProcessInput(int fd, std::vector<char>& chunk, LineSplitter& splitter, Output& output) {
    std::string row;  // reused: no allocation per line once it is large enough
    const auto onLine = [&output, &row](std::string_view line) {
        row.clear();
        AppendSpeedRow(row, CalculateSpeedRow(line));
        output.Write(row);
    };
    for (;;) {
        // The chunk is small, so its size fits the count type of every read().
        const auto got = ::read(fd, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            splitter.Reset();
            return error;
        }
        if (got == 0) break;
        splitter.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)), onLine);
        if (!output.Flush()) return 0;
    }
    splitter.Finish(onLine);
    output.Flush();
    return 0;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine command;
    bool options = true;
    for (const std::string_view arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg.size() > 1 && arg.front() == '-') {
            if (arg == "--help") {
                command.action = CommandLine::Action::kHelp;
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
    const CommandLine command = ParseCommandLine(args);
    switch (command.action) {
        case CommandLine::Action::kHelp:
            std::fwrite(kUsage.data(), 1, kUsage.size(), out);
            return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 2;
        case CommandLine::Action::kUsageError:
            std::fprintf(err, "%.*s: unknown option '%s'\n", static_cast<int>(kProgram.size()),
                         kProgram.data(), command.badOption.c_str());
            std::fwrite(kUsage.data(), 1, kUsage.size(), err);
            return 2;
        case CommandLine::Action::kRun:
            break;
    }

    Output output(out);
    output.Write(kCsvHeader);
    std::vector<char> chunk(kReadSize);
    LineSplitter splitter;
    int status = 0;
    for (const std::string& file : command.files) {
        const bool isStandardInput = file == "-";
        const std::string_view name = isStandardInput ? "standard input" : std::string_view(file);
        const int fd = isStandardInput ? standardInput : ::open(file.c_str(), kOpenFlags);
        if (fd < 0) {
            int error = errno;
#ifdef _WIN32
            // Windows refuses to open a folder ("permission denied"); elsewhere
            // reading it fails with EISDIR. The same message on every system.
            struct _stat64 info;
            if (error == EACCES && _stat64(file.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR) {
                error = EISDIR;
            }
#endif
            ReportError(err, "cannot read", name, error);
            status = 2;
            continue;
        }
        const int error = ProcessInput(fd, chunk, splitter, output);
        if (!isStandardInput) ::close(fd);
        if (error != 0) {
            ReportError(err, "cannot read", name, error);
            status = 2;
        }
        if (output.Error() != 0) break;
    }
    output.Flush();
    if (output.Error() != 0) {
        ReportError(err, "cannot write", "standard output", output.Error());
        return 2;
    }
    return status;
}

}  // namespace eolica::batch
