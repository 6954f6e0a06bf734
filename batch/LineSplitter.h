// SPDX-License-Identifier: MIT
// Splitting the batch command's input into lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eolica::batch {

/// Splits a byte stream, fed in chunks of any size, into lines. A line ends
/// at an LF; the LF and one CR right before it are dropped, and every other
/// byte passes as it is (NULs, lone CRs, bytes that are not UTF-8). Bytes
/// after the last LF form a last line, given by Finish(); nothing after the
/// last LF gives no line.
///
/// A line of up to holdLimit bytes (counting a CR before its LF; at least
/// 1) is held until it ends. A longer line is handed on in pieces as it
/// arrives instead, so memory stays bounded whatever the input: its first
/// piece holds more than holdLimit bytes (at most holdLimit plus one
/// chunk), the later ones what each chunk adds. Which way a line goes
/// depends on its length only, never on the chunks.
///
/// The handler has four members: Line(std::string_view) for a line held
/// whole; LongLineStart(std::string_view), LongLinePart(std::string_view)
/// (never empty) and LongLineEnd() for a line handed on in pieces.
///
/// Example: with no limit reached, the chunks "36\r\n7" and "2\n\n10" give
/// the lines "36", "72" and "", then Finish() gives "10".
class LineSplitter {
public:
    static constexpr std::size_t kDefaultHoldLimit = std::size_t{1} << 20;

    explicit LineSplitter(std::size_t holdLimit = kDefaultHoldLimit) : holdLimit_(holdLimit) {}

    /// Hands on each line, or piece of a long line, the chunk completes.
    template <typename Handler>
    void Feed(std::string_view chunk, Handler& handler) {
        while (!chunk.empty()) {
            const std::size_t end = chunk.find('\n');
            if (streaming_) {
                // A CR kept back from the last piece belongs to the line
                // unless the line ends right after it.
                if (heldCr_ && end != 0) handler.LongLinePart(std::string_view("\r"));
                heldCr_ = false;
                if (end == std::string_view::npos) {
                    PassPart(chunk, handler);
                    return;
                }
                const std::string_view last = DropCr(chunk.substr(0, end));
                if (!last.empty()) handler.LongLinePart(last);
                handler.LongLineEnd();
                streaming_ = false;
            } else if (end == std::string_view::npos) {
                if (pending_.size() + chunk.size() <= holdLimit_) {
                    pending_.append(chunk);
                    return;
                }
                // Too long to hold: what is held so far starts the line.
                streaming_ = true;
                if (pending_.empty()) {
                    StartLongLine(chunk, handler);
                } else {
                    pending_.append(chunk);
                    StartLongLine(pending_, handler);
                    pending_.clear();
                }
                return;
            } else if (pending_.size() + end > holdLimit_) {
                // A long line that ends in this chunk: handed on as such, so
                // that how a line is handed on depends on its length only.
                if (pending_.empty()) {
                    handler.LongLineStart(DropCr(chunk.substr(0, end)));
                } else {
                    pending_.append(chunk.substr(0, end));
                    handler.LongLineStart(DropCr(pending_));
                    pending_.clear();
                }
                handler.LongLineEnd();
            } else if (pending_.empty()) {
                handler.Line(DropCr(chunk.substr(0, end)));
            } else {
                pending_.append(chunk.substr(0, end));
                handler.Line(DropCr(pending_));
                pending_.clear();
            }
            chunk.remove_prefix(end + 1);
        }
    }

    /// Ends the stream: hands on a last line without LF, if any.
    template <typename Handler>
    void Finish(Handler& handler) {
        if (streaming_) {
            if (heldCr_) handler.LongLinePart(std::string_view("\r"));
            handler.LongLineEnd();
        } else if (!pending_.empty()) {
            handler.Line(std::string_view(pending_));
        }
        Reset();
    }

    /// Forgets an unfinished line (after a read error). A line already
    /// being handed on in pieces ends where it got to.
    template <typename Handler>
    void Abandon(Handler& handler) {
        if (streaming_) handler.LongLineEnd();
        Reset();
    }

    /// Whether a line is being handed on in pieces.
    bool Streaming() const { return streaming_; }

    /// Forgets an unfinished line, even one being handed on in pieces,
    /// whose handler is then left to forget it too.
    void Forget() { Reset(); }

private:
    static std::string_view DropCr(std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

    // A CR at the end of a piece is kept back: it goes if an LF follows.
    std::string_view KeepBackCr(std::string_view piece) {
        if (!piece.empty() && piece.back() == '\r') {
            heldCr_ = true;
            piece.remove_suffix(1);
        }
        return piece;
    }

    template <typename Handler>
    void StartLongLine(std::string_view first, Handler& handler) {
        // The first piece is longer than the limit: never empty, even
        // without a CR kept back.
        handler.LongLineStart(KeepBackCr(first));
    }

    template <typename Handler>
    void PassPart(std::string_view piece, Handler& handler) {
        piece = KeepBackCr(piece);
        if (!piece.empty()) handler.LongLinePart(piece);
    }

    void Reset() {
        pending_.clear();
        streaming_ = false;
        heldCr_ = false;
    }

    std::size_t holdLimit_;
    std::string pending_;
    bool streaming_ = false;
    bool heldCr_ = false;
};

}  // namespace eolica::batch
