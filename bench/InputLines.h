// SPDX-License-Identifier: MIT
// The line splitting of the baseline filters: standard input read in large
// blocks, each LF-ended line (and a last one without LF) handed on in order.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace eolica::bench {

/// Reads standard input to its end and calls onLine(line) for each line,
/// without its LF. Returns false when reading fails.
/// Example: "36\n72" calls onLine("36"), then onLine("72").
template <typename OnLine>
bool ForEachInputLine(std::size_t blockSize, OnLine&& onLine) {
    // The unfinished line at the end of a block moves to the front of the
    // next; a line longer than the buffer makes it grow.
    std::string block(blockSize, '\0');
    std::size_t kept = 0;
    for (;;) {
        if (kept == block.size()) block.resize(block.size() * 2);
        const ssize_t got = ::read(0, block.data() + kept, block.size() - kept);
        if (got < 0) return false;
        if (got == 0) break;
        const std::size_t filled = kept + static_cast<std::size_t>(got);
        std::size_t start = 0;
        for (;;) {
            const void* lf = std::memchr(block.data() + start, '\n', filled - start);
            if (lf == nullptr) break;
            const auto stop = static_cast<std::size_t>(static_cast<const char*>(lf) - block.data());
            onLine(std::string_view(block.data() + start, stop - start));
            start = stop + 1;
        }
        kept = filled - start;
        std::memmove(block.data(), block.data() + start, kept);
    }
    if (kept > 0) onLine(std::string_view(block.data(), kept));
    return true;
}

}  // namespace eolica::bench
