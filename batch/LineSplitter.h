// Splitting the batch command's input into lines.
#pragma once

#include <string>
#include <string_view>

namespace eolica::batch {

/// Splits a byte stream, fed in chunks of any size, into lines. A line ends
/// at an LF; the LF and one CR right before it are dropped, and every other
/// byte passes as it is (NULs, lone CRs, bytes that are not UTF-8). Bytes
/// after the last LF form a last line, given by Finish(); nothing after the
/// last LF gives no line. Only the unfinished line is kept between chunks,
/// so memory grows with the longest line, not with the input.
///
/// Example: the chunks "36\r\n7" and "2\n\n10" give the lines "36", "72"
/// and "", then Finish() gives "10".
class LineSplitter {
public:
    /// Calls onLine(std::string_view) for each line the chunk completes.
    template <typename OnLine>
    void Feed(std::string_view chunk, OnLine&& onLine) {
        for (;;) {
            const std::size_t end = chunk.find('\n');
            if (end == std::string_view::npos) {
                pending_.append(chunk);
                return;
            }
            if (pending_.empty()) {
                onLine(DropCr(chunk.substr(0, end)));
            } else {
                pending_.append(chunk.substr(0, end));
                onLine(DropCr(pending_));
                pending_.clear();
            }
            chunk.remove_prefix(end + 1);
        }
    }

    /// Ends the stream: calls onLine for a last line without LF, if any.
    template <typename OnLine>
    void Finish(OnLine&& onLine) {
        if (!pending_.empty()) onLine(std::string_view(pending_));
        pending_.clear();
    }

    /// Forgets an unfinished line (after a read error).
    void Reset() { pending_.clear(); }

private:
    static std::string_view DropCr(std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

    std::string pending_;
};

}  // namespace eolica::batch
