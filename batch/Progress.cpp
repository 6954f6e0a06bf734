// SPDX-License-Identifier: MIT
#include "Progress.h"

#include <utility>

#include "Output.h"

namespace eolica::batch {
namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

// The members are initialised in the order the class declares them, so now_ is ready before start_
// calls it, and start_ before next_ uses it.
Progress::Progress(std::FILE* terminal, bool enabled, Now now)
    : terminal_(terminal), enabled_(enabled), now_(std::move(now)), start_(now_()), next_(start_ + kQuietStart) {}

// Only the percentage starts afresh; the clock and the row rate run on over all inputs.
void Progress::StartInput(std::int64_t size) { size_ = size; }

void Progress::Update(std::uint64_t rows, std::int64_t bytesRead) {
    if (!enabled_) return;
    const Clock::time_point now = now_();
    if (now < next_) return;
    next_ = now + kRedrawInterval;
    // At least one second, as next_ begins at start_ plus kQuietStart, so the division below never
    // meets zero. The rate is the average since the start: 2000000 rows after 4 seconds give
    // 500000.
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const auto rate = static_cast<std::uint64_t>(static_cast<double>(rows) / seconds);
    // Stays -1, which Text leaves out, when the size is unknown or zero.
    int percent = -1;
    if (size_ > 0) {
        percent = static_cast<int>(100 * static_cast<double>(bytesRead) / static_cast<double>(size_));
        if (percent > 100) percent = 100;  // the file grew while it was read
    }
    // Back to the start of the line; blanks cover what a longer line left.
    // No terminal control sequences: any console shows this as meant.
    std::string text = Text(rows, percent, rate);
    // Taken before padding: a 42-character line over one of 45 gets 3 blanks, but 42 is
    // remembered.
    const std::size_t length = text.size();
    if (length < shownLength_) text.append(shownLength_ - length, ' ');
    std::fprintf(terminal_, "\r%s", text.c_str());
    std::fflush(terminal_);
    shownLength_ = length;
    shown_ = true;
}

// Leaves next_ alone, so the line returns at the next Update that is due.
void Progress::Erase() {
    if (!shown_) return;
    std::fprintf(terminal_, "\r%s\r", std::string(shownLength_, ' ').c_str());
    std::fflush(terminal_);
    shown_ = false;
    shownLength_ = 0;
}

std::string Progress::Text(std::uint64_t rows, int percent, std::uint64_t rowsPerSecond) {
    std::string text = std::string(kProgram) + ": " + std::to_string(rows) + " rows, ";
    if (percent >= 0) text += std::to_string(percent) + "%, ";
    text += std::to_string(rowsPerSecond) + " rows/s";
    return text;
}

}  // namespace eolica::batch
