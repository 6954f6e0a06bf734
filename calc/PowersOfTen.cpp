// SPDX-License-Identifier: MIT
#include "internal/PowersOfTen.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "internal/Arithmetic.h"

namespace eolica::internal {
namespace {

// The nearest extended value to 10^(32k) and 10^(512k). Index 0 is 1, so
// that every index in range has its power.
constexpr Extended kPowersOfTenBy32[16] = {
    Extended(false, 0x3FFF, 0x8000000000000000ULL),  // 10^0
    Extended(false, 0x4069, 0x9DC5ADA82B70B59EULL),  // 10^32
    Extended(false, 0x40D3, 0xC2781F49FFCFA6D5ULL),  // 10^64
    Extended(false, 0x413D, 0xEFB3AB16C59B14A3ULL),  // 10^96
    Extended(false, 0x41A8, 0x93BA47C980E98CE0ULL),  // 10^128
    Extended(false, 0x4212, 0xB616A12B7FE617AAULL),  // 10^160
    Extended(false, 0x427C, 0xE070F78D3927556BULL),  // 10^192
    Extended(false, 0x42E7, 0x8A5296FFE33CC930ULL),  // 10^224
    Extended(false, 0x4351, 0xAA7EEBFB9DF9DE8EULL),  // 10^256
    Extended(false, 0x43BB, 0xD226FC195C6A2F8CULL),  // 10^288
    Extended(false, 0x4426, 0x81842F29F2CCE376ULL),  // 10^320
    Extended(false, 0x4490, 0x9FA42700DB900AD2ULL),  // 10^352
    Extended(false, 0x44FA, 0xC4C5E310AEF8AA17ULL),  // 10^384
    Extended(false, 0x4564, 0xF28A9C07E9B09C59ULL),  // 10^416
    Extended(false, 0x45CF, 0x957A4AE1EBF7F3D4ULL),  // 10^448
    Extended(false, 0x4639, 0xB83ED8DC0795A262ULL),  // 10^480
};
// Ten entries are enough for ScaleByPowerOfTen: the largest magnitude its three tables can make up
// is 9 × 512 + 15 × 32 + 31 = 5119.
constexpr Extended kPowersOfTenBy512[10] = {
    Extended(false, 0x3FFF, 0x8000000000000000ULL),  // 10^0
    Extended(false, 0x46A3, 0xE319A0AEA60E91C7ULL),  // 10^512
    Extended(false, 0x4D48, 0xC976758681750C17ULL),  // 10^1024
    Extended(false, 0x53ED, 0xB2B8353B3993A7E4ULL),  // 10^1536
    Extended(false, 0x5A92, 0x9E8B3B5DC53D5DE5ULL),  // 10^2048
    Extended(false, 0x6137, 0x8CA554C020A1F0A6ULL),  // 10^2560
    Extended(false, 0x67DB, 0xF9895D25D88B5A8BULL),  // 10^3072
    Extended(false, 0x6E80, 0xDD5DC8A2BF27F3F8ULL),  // 10^3584
    Extended(false, 0x7525, 0xC46052028A20979BULL),  // 10^4096
    Extended(false, 0x7BCA, 0xAE3511626ED559F0ULL),  // 10^4608
};

// The reciprocal of each factor's significand, for its division.
template <std::size_t N>
constexpr std::array<std::uint64_t, N> ReciprocalsOf(const Extended (&factors)[N]) {
    std::array<std::uint64_t, N> reciprocals{};
    // Only the significand is used, and entry i belongs to factor i, so a factor and its
    // reciprocal must be picked with the same index.
    for (std::size_t i = 0; i < N; ++i) reciprocals[i] = Reciprocal(factors[i].significand);
    return reciprocals;
}
constexpr auto kReciprocalsBy32 = ReciprocalsOf(kPowersOfTenBy32);
constexpr auto kReciprocalsBy512 = ReciprocalsOf(kPowersOfTenBy512);

}  // namespace

Extended PowerOfTen(int n) {
    assert(n >= 0 && n < 32);
    return kPowersOfTen[static_cast<std::size_t>(n)];
}

// k counts steps of 32 decimal exponents, not the exponent itself: k = 3 gives 10^96.
Extended PowerOfTenBy32(int k) {
    assert(k >= 0 && k < 16);
    return kPowersOfTenBy32[k];
}

// k counts steps of 512: k = 2 gives 10^1024.
Extended PowerOfTenBy512(int k) {
    assert(k >= 0 && k < 10);
    return kPowersOfTenBy512[k];
}

// Splits |n| into k + 32 × k32 + 512 × k512 and applies one table factor for each part. Each step
// rounds, so the result can differ in its last bits from x × 10^n rounded once. For n = -1000 the
// parts are 8, 15 and 1: x is divided by 10^8, 10^480 and 10^512.
Extended ScaleByPowerOfTen(Extended x, int n) {
    assert(n > -kScaleLimit && n < kScaleLimit);
    const bool divide = n < 0;
    const int magnitude = divide ? -n : n;
    auto apply = [&](const Extended& factor, std::uint64_t reciprocal) {
        // Negative powers of ten have no exact binary form, so a negative n divides by the
        // positive power. x is captured by reference, so each step continues from the one before.
        x = divide ? DivideWithReciprocal(x, factor, reciprocal) : Multiply(x, factor);
    };
    const auto k = static_cast<std::size_t>(magnitude % 32);
    const auto k32 = static_cast<std::size_t>((magnitude / 32) % 16), k512 = static_cast<std::size_t>(magnitude / 512);
    // The factors all move x in one direction, so no intermediate value overflows unless the full
    // scaling does.
    apply(kPowersOfTen[k], kPowerOfTenReciprocals[k]);
    if (k32 != 0) apply(kPowersOfTenBy32[k32], kReciprocalsBy32[k32]);
    if (k512 != 0) apply(kPowersOfTenBy512[k512], kReciprocalsBy512[k512]);
    return x;
}

}  // namespace eolica::internal
