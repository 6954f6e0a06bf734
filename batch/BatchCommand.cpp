// SPDX-License-Identifier: MIT
#include "BatchCommand.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "Input.h"
#include "Interruption.h"
#include "Output.h"
#include "OutputFile.h"
#include "Progress.h"
#include "SpeedRow.h"
#include "eolica/Version.h"

namespace eolica::batch {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads one input to its end, writing a row for each line. Returns 0, or
// the error that stopped the reading.
int ProcessInput(InputReader& reader, std::vector<char>& buffer, RowFeeder& rows, TextOutput& output,
                 Progress& progress, std::int64_t size, const std::optional<CsvColumn>& column,
                 std::string_view name) {
    InputDecoder decoder(reader.Form());
    if (column) {
        rows.StartCsvInput(*column, std::string(name));
    } else {
        rows.StartInput();
    }
    std::int64_t bytesRead = 0;
    for (;;) {
        // Interrupted: the rows of the lines read so far, and no more. The
        // bytes of a read that returned are taken first, even when the
        // signal came while it ran: they have left the input (a pipe gives
        // them to no one else), and they may hold a CSV input's header,
        // which heads the output once it is read.
        if (InterruptingSignal() != 0) {
            rows.InterruptInput();
            output.Flush();
            return 0;
        }
        int error = 0;
        const std::int64_t got = reader.Read(buffer.data(), buffer.size(), &error);
        // A read that the signal broke off took nothing (a console's read
        // ended by Ctrl+C gives nothing too, not the input's end).
        if (got <= 0 && InterruptingSignal() != 0) continue;
        if (got < 0) {
            rows.AbandonInput();
            return error;
        }
        if (got == 0) break;
        bytesRead += got;
        rows.SpreadIfLarge(size, bytesRead);
        rows.Take(decoder.Decode(std::string_view(buffer.data(), static_cast<std::size_t>(got))));
        // A short read: the input has nothing more for now.
        rows.WriteRows(static_cast<std::size_t>(got) < buffer.size());
        if (!output.Flush()) return 0;
        progress.Update(rows.Rows(), bytesRead);
    }
    rows.Take(decoder.Finish());
    rows.EndInput();
    output.Flush();
    return 0;
}

// Writes a text that is all the command has to say, and reports a failure.
int WriteAll(std::string_view text, std::FILE* out, std::FILE* err) {
    TextOutput output(out);
    output.Write(text);
    if (!output.Flush()) {
        ReportFileError(err, "cannot write", "standard output", false, output.Error());
        return kExitFailure;
    }
    return kExitSuccess;
}

// Whether any input is the output itself, each such one reported. Checked
// before anything is written, so that the output stays as it was.
bool AnyInputIsTheOutput(const std::vector<std::string>& files, int standardInput,
                         const FileIdentity& output, std::FILE* err) {
    if (!output.regular) return false;
    bool any = false;
    for (const std::string& file : files) {
        const bool isStandardInput = file == "-";
        int error = 0;
        const int fd = isStandardInput ? standardInput : OpenInput(file, &error);
        if (fd < 0) continue;  // reported when its turn comes
        if (ReadsTheOutput(fd, output)) {
            ReportFileError(err, "cannot read", isStandardInput ? "standard input" : std::string_view(file),
                            !isStandardInput, kInputIsOutput);
            any = true;
        }
        if (!isStandardInput) CloseInput(fd);
    }
    return any;
}

// Writes the header and the rows of every input to out; outputName names
// it in messages. Returns the exit status.
int WriteRows(const CommandLine& command, int standardInput, std::FILE* out, const FileIdentity& outputFile,
              std::string_view outputName, bool outputIsFile, std::FILE* err, const Parallelism& parallelism) {
    TextOutput output(out);
    // On a terminal that also shows the rows, they are progress enough.
    Progress progress(err, !command.quiet && IsTerminal(err) && !IsTerminal(out));
    int status = kExitSuccess;
    try {
        if (command.byteOrderMark) output.Write(kByteOrderMark);
        // A CSV input's header heads the output, with the result columns.
        if (!command.column) output.Write(kCsvHeader);
        std::vector<char> buffer(std::clamp<std::size_t>(parallelism.readSize, 1, std::size_t{1} << 24));
        RowFeeder rows(output, parallelism, err, &progress);
        for (const std::string& file : command.files) {
            if (InterruptingSignal() != 0) break;
            const bool isStandardInput = file == "-";
            const std::string_view name = isStandardInput ? "standard input" : std::string_view(file);
            int error = 0;
            const int fd = isStandardInput ? standardInput : OpenInput(file, &error);
            if (fd < 0) {
                progress.Erase();
                ReportFileError(err, "cannot read", name, !isStandardInput, error);
                status = kExitFailure;
                continue;
            }
            // The output itself, empty when the run started (else the run
            // was refused): what it holds now is this run's own rows, so it
            // is read as the empty file it was.
            if (outputFile.regular && IdentityOf(fd).SameFile(outputFile)) {
                if (!isStandardInput) CloseInput(fd);
                continue;
            }
            InputReader reader(fd);
            if (isStandardInput && reader.Interactive()) {
                output.Flush();
                Report(err, TypingHint(command.column.has_value()));
            }
            const std::int64_t size = RegularFileSize(fd);
            progress.StartInput(size);
            const std::string quotedName = isStandardInput ? std::string(name) : "'" + file + "'";
            error = ProcessInput(reader, buffer, rows, output, progress, size, command.column, quotedName);
            // A CSV input whose header failed its check was reported.
            if (rows.InputRejected()) status = kExitFailure;
            if (!isStandardInput) CloseInput(fd);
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
        ReportFileError(err, "cannot write", outputName, outputIsFile, output.Error());
        return kExitFailure;
    }
    return status;
}

int Run(const CommandLine& command, int standardInput, std::FILE* out, std::FILE* err,
        const Parallelism& parallelism) {
    OutputFile file;
    FileIdentity outputIdentity;
    if (!command.output.empty()) {
        // The named file as it is before the run.
        outputIdentity = IdentityOfName(command.output);
        int error = 0;
        if (!file.Create(command.output, &error)) {
            ReportFileError(err, "cannot write", command.output, true, error);
            return kExitFailure;
        }
    } else {
        std::fflush(out);
        outputIdentity = IdentityOf(::fileno(out));
    }
    if (AnyInputIsTheOutput(command.files, standardInput, outputIdentity, err)) return kExitFailure;
    const bool named = !command.output.empty();
    int status = WriteRows(command, standardInput, named ? file.Stream() : out, outputIdentity,
                           named ? std::string_view(command.output) : std::string_view("standard output"), named,
                           err, parallelism);
    // Interrupted: every row finished is written; the named file stays as
    // it was, and the caller ends by the signal.
    if (const int signal = InterruptingSignal(); signal != 0) return kExitSignal + signal;
    if (named && status == kExitSuccess) {
        int error = 0;
        if (!file.Commit(&error)) {
            ReportFileError(err, "cannot write", command.output, true, error);
            status = kExitFailure;
        }
    }
    return status;
}

}  // namespace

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
                return WriteAll(UsageText(), out, err);
            case CommandLine::Action::kVersion:
                return WriteAll(std::string(kProgram) + " " + kVersion + "\n", out, err);
            case CommandLine::Action::kUsageError: {
                if (command.missingValue) {
                    Report(err, "option '" + command.badOption + "' needs a value");
                } else if (!command.badValue.empty() || command.badOption == "--column") {
                    Report(err, "'" + command.badValue + "' is not a column: " + command.badOption +
                                    " takes a name or a number from 1");
                } else {
                    Report(err, "unknown option '" + command.badOption + "'");
                }
                TextOutput errors(err);
                errors.Write("Try '" + std::string(kProgram) + " --help'.\n");
                errors.Flush();
                return kExitUsage;
            }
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
