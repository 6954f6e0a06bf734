// SPDX-License-Identifier: MIT
// eolica-operation-loop: repeats one operation a given number of times,
// ours or the plain baseline, so that an instruction counter (valgrind's
// callgrind) can count the instructions of one operation steadily: the
// difference between a run of 2N and a run of N, divided by N, leaves out
// the program's start and end.
//
// Usage: eolica-operation-loop read|write|press ours|baseline TEXT COUNT
//   read:  ReadNumber(TEXT) against strtold(TEXT)
//   write: WriteFixed(x, 2) against snprintf("%.2Lf", x), x read from TEXT
//          and passed through the six-byte storage real
//   press: Calculate on TEXT against the plain
//          calculation with strtold, long double and snprintf
//   read-fast:  ReadNumber(TEXT) against fast_float::from_chars (double)
//   write-fast: WriteFixed(x, 2, text) into a kept string against
//               std::to_chars(double, fixed, 2) into a kept buffer
//   (the two -fast modes only where fast_float was found)
// Example: eolica-operation-loop press ours 36 1000
#if EOLICA_BENCH_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "HardwareExtended.h"
#include "NumberText.h"
#include "PlainCalculation.h"
#include "SixByteReal.h"
#include "WindEnergy.h"

namespace {

// Keeps a result alive so that the loop cannot be optimised away.
volatile std::size_t g_sink;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("Usage: eolica-operation-loop read|write|press ours|baseline TEXT COUNT\n", stderr);
        return 2;
    }
    const std::string_view mode = argv[1];
    const bool ours = std::string_view(argv[2]) == "ours";
    const std::string text = argv[3];
    const long count = std::atol(argv[4]);

    if (mode == "read") {
        for (long i = 0; i < count; ++i) {
            if (ours) {
                g_sink = eolica::ReadNumber(text).value.significand;
            } else {
                char* end = nullptr;
                g_sink = static_cast<std::size_t>(std::strtold(text.c_str(), &end) != 0);
            }
        }
    } else if (mode == "write") {
        const eolica::Extended x =
            eolica::ToExtended(eolica::FromExtended(eolica::ReadNumber(text).value));
        const long double hardware = eolica::bench::ToHardware(x);
        char out[64];
        for (long i = 0; i < count; ++i) {
            if (ours) {
                g_sink = eolica::WriteFixed(x, 2).size();
            } else {
                g_sink = static_cast<std::size_t>(std::snprintf(out, sizeof out, "%.2Lf", hardware));
            }
        }
    } else if (mode == "press") {
        std::string edit2, edit3, edit4;
        for (long i = 0; i < count; ++i) {
            if (ours) {
                g_sink = eolica::Calculate(text).year.value_or("").size();
            } else {
                const eolica::bench::PlainResult r = eolica::bench::PlainCalculate(text.c_str());
                edit2 = r.power;
                edit3 = r.energyDay;
                edit4 = r.energyYear;
                g_sink = edit4.size();
            }
        }
#if EOLICA_BENCH_FAST_FLOAT
    } else if (mode == "read-fast") {
        for (long i = 0; i < count; ++i) {
            if (ours) {
                g_sink = eolica::ReadNumber(text).value.significand;
            } else {
                const char* first = text.data();
                const char* last = first + text.size();
                while (first != last && *first == ' ') ++first;
                double value = 0;
                fast_float::from_chars(first, last, value);
                g_sink = static_cast<std::size_t>(value != 0);
            }
        }
    } else if (mode == "write-fast") {
        const eolica::Extended x =
            eolica::ToExtended(eolica::FromExtended(eolica::ReadNumber(text).value));
        const auto value = static_cast<double>(eolica::bench::ToHardware(x));
        char out[400];
        // Both sides write into storage they keep: std::to_chars into its
        // buffer, WriteFixed into its string.
        std::string text;
        for (long i = 0; i < count; ++i) {
            if (ours) {
                eolica::WriteFixed(x, 2, text);
                g_sink = text.size();
            } else {
                g_sink = static_cast<std::size_t>(
                    std::to_chars(out, out + sizeof out, value, std::chars_format::fixed, 2).ptr - out);
            }
        }
#endif
    } else {
        std::fputs("eolica-operation-loop: unknown mode\n", stderr);
        return 2;
    }
    return 0;
}
