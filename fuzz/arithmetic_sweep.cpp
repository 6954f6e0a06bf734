// SPDX-License-Identifier: MIT
// A sweep of the arithmetic properties: each operation on operand pairs
// drawn from the places where rounding goes wrong: significands at and
// around the rounding bit and the sticky bits, all ones, single bits;
// exponents at the bottom (subnormal results, the smallest normal), at the
// top (overflow and just below it), around 1, and pairs whose exponents
// differ by 0 to 70 (the sums that cancel or that only touch the sticky
// bit). The arithmetic fuzzer covers the rest. With an argument N, one
// N-th of these operand pairs (see SweepSample).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Extended.h"
#include "ExtendedBits.h"
#include "FuzzSupport.h"
#include "SweepPatterns.h"

namespace {

void Check(int op, const eolica::Extended& a, const eolica::Extended& b) {
    std::array<std::uint8_t, 21> input{};
    input[0] = static_cast<std::uint8_t>(op);
    eolica::ExtendedToBytes(a, input.data() + 1);
    eolica::ExtendedToBytes(b, input.data() + 11);
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    eolica::fuzz::SweepSample sample(argc, argv);
    std::vector<std::uint64_t> significands{
        0x8000000000000000ULL, 0x8000000000000001ULL, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFFEULL,
        0xC000000000000000ULL, 0xAAAAAAAAAAAAAAAAULL, 0x8000000080000000ULL, 0xFFFFFFFF00000000ULL,
        0xB504F333F9DE6484ULL,  // about sqrt(2)
        0xD555555555555555ULL, 0xCCCCCCCCCCCCCCCDULL, 0x8E38E38E38E38E39ULL,
    };
    std::uint64_t state = 80;
    while (significands.size() < 48) significands.push_back(eolica::fuzz::NextRandom(state) | (1ULL << 63));

    std::vector<int> exponents{1, 2, 3, 63, 64, 65, 8191, 8192, 16383, 16382, 16384, 24575, 32700, 32766, 32765};
    for (int e = 16383 - 70; e <= 16383 + 70; e += 7) exponents.push_back(e);

    std::size_t checked = 0;
    for (const bool aNegative : {false, true}) {
        for (const int ea : exponents) {
            for (const std::uint64_t ma : significands) {
                const eolica::Extended a(aNegative, static_cast<std::uint16_t>(ea), ma);
                for (std::size_t j = 0; j < significands.size(); j += 3) {
                    for (const int eb : {1, 16383, 32766, ea, ea - 1, ea - 64, ea - 65, ea + 3, 16383 * 2 - ea}) {
                        if (eb < 1 || eb > 32766) continue;
                        const eolica::Extended b((j & 1) != 0, static_cast<std::uint16_t>(eb), significands[j]);
                        if (!sample.Takes()) continue;
                        for (int op = 0; op < 3; ++op) Check(op, a, b);
                        checked += 3;
                    }
                }
                // Subnormal operands and zeros of either sign.
                for (const std::uint64_t m : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x7FFFFFFFFFFFFFFF}, ma >> 1}) {
                    for (const bool negative : {false, true}) {
                        if (!sample.Takes()) continue;
                        const eolica::Extended b(negative, 0, m);
                        for (int op = 0; op < 3; ++op) {
                            Check(op, a, b);
                            Check(op, b, a);
                        }
                        checked += 6;
                    }
                }
            }
        }
    }
    std::printf("%zu operations checked, every result was the exact one rounded once\n", checked);
    return 0;
}
