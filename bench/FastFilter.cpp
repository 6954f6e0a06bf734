// SPDX-License-Identifier: MIT
// eolica-fast-filter: the fastest inexact way of writing eolica-batch's
// filter, the baseline it is measured against: the input read in large
// blocks and split at LF, each speed read with fast_float::from_chars as a
// double, the calculation in double, each result written with
// std::to_chars(fixed, 2) into a large output buffer, the same CSV columns
// (speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,status,message). Its
// figures may differ from the calculator's in the last digit and it knows
// no storage format: only its time and memory matter. Leading blanks and
// one "+" are skipped before from_chars, which takes neither.
//
// Example: printf '36\n7,5\n' | eolica-fast-filter
//   speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,status,message
//   36,0.50,12.00,4380.00,ok,
//   "7,5",,,,malformed,Inserire in modo corretto la velocità del vento in km/h
#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "FilterRows.h"
#include "InputLines.h"

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// Room for one row: the echo of a speed of up to a block (quoted, every
// character doubled at worst) is written through the flush below, the
// results need at most 3 × 312 characters.
constexpr std::size_t kRowRoom = 4096;

class Output {
public:
    Output() { buffer_.reserve(kBlockSize + kRowRoom); }
    ~Output() { Flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Append(std::string_view text) {
        if (buffer_.size() + text.size() > kBlockSize) Flush();
        buffer_.append(text);
    }
    void Push(char c) { buffer_.push_back(c); }
    // Space for n more characters at the end; Commit(n) keeps those used.
    char* Room(std::size_t n) {
        if (buffer_.size() + n > buffer_.capacity()) Flush();
        const std::size_t used = buffer_.size();
        buffer_.resize(used + n);
        return buffer_.data() + used;
    }
    void Commit(const char* end) { buffer_.resize(static_cast<std::size_t>(end - buffer_.data())); }
    void Flush() {
        std::size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(1, buffer_.data() + done, buffer_.size() - done);
            if (n <= 0) {
                failed_ = true;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        buffer_.clear();
    }
    bool Failed() const { return failed_; }

private:
    std::string buffer_;
    bool failed_ = false;
};

// A field, in double quotes when it holds a comma, a quote or a CR, or
// starts or ends with a blank.
void PutField(std::string_view field, Output& out) {
    const bool blankEnd = !field.empty() && (field.front() == ' ' || field.front() == '\t' ||
                                             field.back() == ' ' || field.back() == '\t');
    if (!blankEnd && field.find_first_of(",\"\r") == std::string_view::npos) {
        out.Append(field);
        return;
    }
    out.Push('"');
    std::size_t start = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '"') {
            out.Append(field.substr(start, i + 1 - start));
            start = i;  // the quote once more
        }
    }
    out.Append(field.substr(start));
    out.Push('"');
}

char* PutFixed(char* at, char* end, double value) {
    *at++ = ',';
    return std::to_chars(at, end, value, std::chars_format::fixed, 2).ptr;
}

// What follows the speed of each kind of row.
const std::string kEmptyRow = eolica::bench::RowWithoutResults(eolica::Outcome::kEmpty);
const std::string kMalformedRow = eolica::bench::RowWithoutResults(eolica::Outcome::kMalformed);
const std::string kOverflowRow = eolica::bench::RowWithoutResults(eolica::Outcome::kOverflow);
const std::string kComputedEnd = eolica::bench::ComputedRowEnd();

void Row(std::string_view line, Output& out) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    PutField(line, out);
    if (line.empty()) {
        out.Append(kEmptyRow);
        return;
    }
    std::size_t start = 0;
    while (start < line.size() && line[start] == ' ') ++start;
    if (start < line.size() && line[start] == '+') ++start;
    double speed = 0;
    const char* first = line.data() + start;
    const char* last = line.data() + line.size();
    const fast_float::from_chars_result read = fast_float::from_chars(first, last, speed);
    if (read.ec != std::errc() || read.ptr != last) {
        out.Append(kMalformedRow);
        return;
    }
    const double v = speed * 5.0 / 18.0;
    const double power = v * v * v * 0.0005;
    const double day = power * 24.0;
    const double year = day * 365.0;
    if (!std::isfinite(year)) {
        out.Append(kOverflowRow);
        return;
    }
    char* at = out.Room(kRowRoom);
    char* const end = at + kRowRoom;
    at = PutFixed(at, end, power);
    at = PutFixed(at, end, day);
    at = PutFixed(at, end, year);
    std::memcpy(at, kComputedEnd.data(), kComputedEnd.size());
    out.Commit(at + kComputedEnd.size());
}

}  // namespace

int main() {
    Output out;
    out.Append(eolica::bench::kFilterHeader);
    if (!eolica::bench::ForEachInputLine(kBlockSize, [&out](std::string_view line) { Row(line, out); })) return 2;
    out.Flush();
    return out.Failed() ? 2 : 0;
}
