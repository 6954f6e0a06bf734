// SPDX-License-Identifier: MIT
// The one-line progress display of a long batch run, on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace eolica::batch {

/// Shows, on standard error when it is a terminal, how far a long run has
/// got: "eolica-batch: 1200000 rows, 45%, 980000 rows/s" (the percentage
/// of the current input when it is a regular file of known size). Nothing
/// is shown during the first second, so short runs stay silent; after
/// that the line is redrawn at most ten times a second, each time from the
/// start of the line after a CR, and Erase() blanks it out and returns to
/// the start. A disabled display does nothing.
///
/// Example: Progress p(stderr, true); p.StartInput(size); then
/// p.Update(rows, bytesRead) after each chunk; p.Erase() at the end.
class Progress {
public:
    using Clock = std::chrono::steady_clock;
    /// Where the display reads the time: the steady clock, or a test's.
    using Now = std::function<Clock::time_point()>;

    Progress(std::FILE* terminal, bool enabled, Now now = &Clock::now);

    /// A new input starts; its size in bytes, or -1 when unknown.
    void StartInput(std::int64_t size);

    /// The run has written rows in all; bytesRead of the current input are
    /// read. Redraws the line when it is due.
    void Update(std::uint64_t rows, std::int64_t bytesRead);

    /// Clears the line if it was shown.
    void Erase();

    /// The line for these figures, without the leading return.
    /// Example: Text(1200000, 45, 980000) is
    /// "eolica-batch: 1200000 rows, 45%, 980000 rows/s"; a percentage of -1
    /// is left out.
    static std::string Text(std::uint64_t rows, int percent, std::uint64_t rowsPerSecond);

private:
    std::FILE* terminal_;
    bool enabled_;
    Now now_;
    bool shown_ = false;
    std::size_t shownLength_ = 0;  // of the line on the terminal
    Clock::time_point start_;
    Clock::time_point next_;
    std::int64_t size_ = -1;
};

}  // namespace eolica::batch
