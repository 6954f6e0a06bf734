// SPDX-License-Identifier: MIT
// The batch command's output: its rows on standard output, its messages on
// standard error.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace eolica::batch {

/// The command's name, which starts every message.
inline constexpr std::string_view kProgram = "eolica-batch";

#ifdef _WIN32
/// The Windows console behind a descriptor (its handle), or null when the
/// descriptor goes elsewhere (a file, a pipe, the NUL device).
void* ConsoleOf(int fd);
#endif

/// A stream the command writes UTF-8 text to, through the stream's buffer.
/// The bytes go out as they are, except on a Windows console, which is
/// given the text as UTF-16 so that every letter shows as written (each
/// text written must then be whole UTF-8 characters, as every row and
/// message is). Remembers the first error.
///
/// Example: TextOutput out(stdout); out.Write("36,0.50,...\n");
/// if (!out.Flush()) report out.Error().
class TextOutput {
public:
    explicit TextOutput(std::FILE* stream);

    /// Writes the text (once an error happened, nothing more).
    void Write(std::string_view text);

    /// Empties the stream's buffer, so that what was written so far goes
    /// out now (interactive use, pipes). False once an error happened.
    bool Flush();

    /// The first error's errno value, or 0.
    int Error() const { return error_; }

private:
    std::FILE* stream_;
    void* console_ = nullptr;  // the Windows console handle, when the stream is one
    int error_ = 0;
};

/// Writes "eolica-batch: message" and an LF to err.
/// Example: Report(stderr, "out of memory").
void Report(std::FILE* err, std::string_view message);

/// Reports "what 'name': the system's text for error"; standard input and
/// output (isFile false) are named without quotes, as they are not files.
/// Example: ReportFileError(stderr, "cannot read", "a.txt", true, ENOENT)
/// writes "eolica-batch: cannot read 'a.txt': No such file or directory".
void ReportFileError(std::FILE* err, std::string_view what, std::string_view name, bool isFile,
                     int error);

/// Whether the stream is a terminal (on Windows, a console).
bool IsTerminal(std::FILE* stream);

}  // namespace eolica::batch
