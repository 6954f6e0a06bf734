// SPDX-License-Identifier: MIT
// eolica-floor-filter: the floor under every filter of the speeds: it only
// reads standard input in large blocks, splits it into lines at LF and
// writes a given number of bytes in large blocks, spread over the lines
// (each line's text, then filler up to its share). No number is read or
// written: what a filter costs beyond this is its own work.
//
// Usage: eolica-floor-filter BYTES LINES   (the output's size and its number
// of lines, those of the filter to compare)
// Example: eolica-floor-filter 4300000 100000 <speeds.txt
//   (eolica-batch's output of those 100000 lines being 4300000 bytes)
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#include "InputLines.h"

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

bool WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(1, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        static const char usage[] = "Usage: eolica-floor-filter BYTES LINES\n";
        WriteAll(usage, sizeof usage - 1);
        return 2;
    }
    std::size_t remaining = std::strtoull(argv[1], nullptr, 10);
    const std::size_t lines = std::max<std::size_t>(1, std::strtoull(argv[2], nullptr, 10));
    // Each line gets an equal share of the output: its text, then filler,
    // then LF; what is left at the end is written as filler.
    std::string out;
    out.reserve(kBlockSize + 4096);
    const std::size_t share = std::max<std::size_t>(1, remaining / lines);
    auto line = [&](std::string_view text) {
        const std::size_t n = std::min(share, remaining);
        if (n == 0) return;
        const std::size_t echo = std::min(text.size(), n);
        out.append(text.data(), echo);
        out.append(n - echo, ',');
        out.back() = '\n';
        remaining -= n;
        if (out.size() >= kBlockSize) {
            WriteAll(out.data(), out.size());
            out.clear();
        }
    };
    if (!eolica::bench::ForEachInputLine(kBlockSize, line)) return 2;
    out.append(remaining, ',');
    return WriteAll(out.data(), out.size()) ? 0 : 2;
}
