// SPDX-License-Identifier: MIT
// eolica-plain-filter: the comparison baseline of eolica-batch. The plain
// way of writing the same filter: getline, strtold, the host's long double
// and snprintf, one CSV row per line with the same columns
// (speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,status,message). Reads
// standard input, writes standard output. Its figures may differ from the
// calculator's in the last digit, and it has no overflow: only its time and
// memory matter.
//
// Example: printf '36\n7,5\n' | eolica-plain-filter
//   speed_kmh,power_kw,energy_day_kwh,energy_year_kwh,status,message
//   36,0.50,12.00,4380.00,ok,
//   "7,5",,,,malformed,Inserire in modo corretto la velocità del vento in km/h
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FilterRows.h"
#include "PlainCalculation.h"

namespace {

// Writes a field, in double quotes when it holds a comma, a quote or a CR,
// or starts or ends with a blank.
void PutField(const char* field, std::size_t length, std::FILE* out) {
    const bool blankEnd = length > 0 && (field[0] == ' ' || field[0] == '\t' ||
                                         field[length - 1] == ' ' || field[length - 1] == '\t');
    if (!blankEnd && std::strpbrk(field, ",\"\r") == nullptr) {
        std::fwrite(field, 1, length, out);
        return;
    }
    std::fputc('"', out);
    for (std::size_t i = 0; i < length; ++i) {
        if (field[i] == '"') std::fputc('"', out);
        std::fputc(field[i], out);
    }
    std::fputc('"', out);
}

}  // namespace

int main() {
    using eolica::Outcome;
    const std::string empty = eolica::bench::RowWithoutResults(Outcome::kEmpty);
    const std::string malformed = eolica::bench::RowWithoutResults(Outcome::kMalformed);
    const std::string computed = eolica::bench::ComputedRowEnd();
    std::fwrite(eolica::bench::kFilterHeader.data(), 1, eolica::bench::kFilterHeader.size(), stdout);
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t got;
    while ((got = getline(&line, &capacity, stdin)) != -1) {
        auto length = static_cast<std::size_t>(got);
        if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
        if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
        PutField(line, length, stdout);
        if (length == 0) {
            std::fputs(empty.c_str(), stdout);
            continue;
        }
        const eolica::bench::PlainResult r = eolica::bench::PlainCalculate(line);
        if (r.malformed) {
            std::fputs(malformed.c_str(), stdout);
            continue;
        }
        std::printf(",%s,%s,%s%s", r.power, r.energyDay, r.energyYear, computed.c_str());
    }
    std::free(line);
    return std::ferror(stdout) ? 2 : 0;
}
