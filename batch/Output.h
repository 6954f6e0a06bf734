// SPDX-License-Identifier: MIT
// The batch command's output: its rows on standard output, its messages on
// standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eolica::batch {

/// The command's name, which starts every message.
inline constexpr std::string_view kProgram = "eolica-batch";

#ifdef _WIN32
/// The Windows console behind a descriptor (its handle), or null when the
/// descriptor goes elsewhere (a file, a pipe, the NUL device).
void* ConsoleOf(int fd);
#endif

/// A stream the command writes UTF-8 text to. The bytes go out as they
/// are, except on a Windows console, which is given the text as UTF-16 so
/// that every letter shows as written (each text written must then be
/// whole UTF-8 characters, as every row and message is). Remembers the
/// first error.
///
/// The text is gathered here and handed to the system whole rows at a
/// time, each write carried on after a short count or an interrupted call,
/// so that a reader of the output, or a run ended by a signal, sees only
/// whole rows. Write takes whole rows (or a whole message); WritePart the
/// start or the middle of a row that is too long to hold, which goes out
/// in pieces once it passes the gathered size. When a write fails after
/// part of a row went out (a full disk) and the output is a regular file,
/// the file is cut back to its last whole row.
///
/// Example: TextOutput out(stdout); out.Write("36,0.50,...\n");
/// if (!out.Flush()) report out.Error().
class TextOutput {
public:
    /// Whatever the stream's own buffer holds goes out first.
    explicit TextOutput(std::FILE* stream);
    /// Hands over the whole rows still gathered.
    ~TextOutput();
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    /// Writes whole rows (once an error happened, nothing more).
    void Write(std::string_view rows);

    /// Writes part of a row, which a later Write or WritePart continues.
    void WritePart(std::string_view part);

    /// Forgets the unfinished row: the part still gathered, and on a
    /// regular file the part already handed over (the file is cut back to
    /// its last whole row). False when part of it went where it cannot be
    /// taken back (a pipe, a terminal), and the row is to be ended instead.
    bool DropPart();

    /// Hands every whole row gathered so far to the system, so that it
    /// goes out now (interactive use, pipes). False once an error happened.
    bool Flush();

    /// The first error's errno value, or 0.
    int Error() const { return error_; }

    /// The bytes gathered before they are handed over.
    static constexpr std::size_t kGathered = std::size_t{64} << 10;

private:
    std::size_t Hand(std::string_view bytes);
    void SendLarge(std::string_view text, bool whole);
    // Writes text that does not wait among the gathered rows: all of it on
    // a console, and a text too large to gather. Returns whether it did.
    bool WriteUngathered(std::string_view text, bool whole);
    void Send(std::size_t size);
    void CutBackToWholeRow(std::size_t sent);
    bool CutBack(std::uint64_t bytes);

    std::FILE* stream_;
    int fd_ = -1;
    void* console_ = nullptr;  // the Windows console handle, when the stream is one
    int error_ = 0;
    std::string gathered_;
    std::size_t whole_ = 0;             // gathered_ up to the end of its last whole row
    std::vector<std::size_t> ends_;     // the ends of the texts of whole rows in gathered_
    std::uint64_t partSent_ = 0;        // bytes of an unfinished row already handed over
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

/// Reports "what 'name': reason", the reason in the command's own words.
/// Example: ReportFileError(stderr, "cannot read", "y", true, "input file is
/// output file").
void ReportFileError(std::FILE* err, std::string_view what, std::string_view name, bool isFile,
                     std::string_view reason);

/// Whether the stream is a terminal (on Windows, a console).
bool IsTerminal(std::FILE* stream);

}  // namespace eolica::batch
