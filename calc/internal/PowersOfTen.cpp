// SPDX-License-Identifier: MIT
#include "internal/PowersOfTen.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "internal/InvariantDivision.h"

namespace eolica {
namespace {

// The nearest extended value to each power of ten that the decimal scaling
// multiplies or divides by. Index 0 of the two coarser tables is 1, so that
// every index in range has its power.
constexpr Extended kPowersOfTen[32] = {
    Extended(false, 0x3FFF, 0x8000000000000000ULL),  // 10^0
    Extended(false, 0x4002, 0xA000000000000000ULL),  // 10^1
    Extended(false, 0x4005, 0xC800000000000000ULL),  // 10^2
    Extended(false, 0x4008, 0xFA00000000000000ULL),  // 10^3
    Extended(false, 0x400C, 0x9C40000000000000ULL),  // 10^4
    Extended(false, 0x400F, 0xC350000000000000ULL),  // 10^5
    Extended(false, 0x4012, 0xF424000000000000ULL),  // 10^6
    Extended(false, 0x4016, 0x9896800000000000ULL),  // 10^7
    Extended(false, 0x4019, 0xBEBC200000000000ULL),  // 10^8
    Extended(false, 0x401C, 0xEE6B280000000000ULL),  // 10^9
    Extended(false, 0x4020, 0x9502F90000000000ULL),  // 10^10
    Extended(false, 0x4023, 0xBA43B74000000000ULL),  // 10^11
    Extended(false, 0x4026, 0xE8D4A51000000000ULL),  // 10^12
    Extended(false, 0x402A, 0x9184E72A00000000ULL),  // 10^13
    Extended(false, 0x402D, 0xB5E620F480000000ULL),  // 10^14
    Extended(false, 0x4030, 0xE35FA931A0000000ULL),  // 10^15
    Extended(false, 0x4034, 0x8E1BC9BF04000000ULL),  // 10^16
    Extended(false, 0x4037, 0xB1A2BC2EC5000000ULL),  // 10^17
    Extended(false, 0x403A, 0xDE0B6B3A76400000ULL),  // 10^18
    Extended(false, 0x403E, 0x8AC7230489E80000ULL),  // 10^19
    Extended(false, 0x4041, 0xAD78EBC5AC620000ULL),  // 10^20
    Extended(false, 0x4044, 0xD8D726B7177A8000ULL),  // 10^21
    Extended(false, 0x4048, 0x878678326EAC9000ULL),  // 10^22
    Extended(false, 0x404B, 0xA968163F0A57B400ULL),  // 10^23
    Extended(false, 0x404E, 0xD3C21BCECCEDA100ULL),  // 10^24
    Extended(false, 0x4052, 0x84595161401484A0ULL),  // 10^25
    Extended(false, 0x4055, 0xA56FA5B99019A5C8ULL),  // 10^26
    Extended(false, 0x4058, 0xCECB8F27F4200F3AULL),  // 10^27
    Extended(false, 0x405C, 0x813F3978F8940984ULL),  // 10^28
    Extended(false, 0x405F, 0xA18F07D736B90BE5ULL),  // 10^29
    Extended(false, 0x4062, 0xC9F2C9CD04674EDFULL),  // 10^30
    Extended(false, 0x4065, 0xFC6F7C4045812296ULL),  // 10^31
};
// Entry k is 10^(32k). With the first table's 0 to 31 these sixteen entries reach 480 + 31 = 511,
// just short of where the next table takes over. 5^32 already needs 75 bits, so every entry after
// index 0 is rounded to 64 bits, not exact.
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
// Entry k is 10^(512k). Together the three tables reach 4608 + 480 + 31 = 5119; the largest finite
// extended value is about 1.19 × 10^4932, so a further entry, 10^5120, would not be representable.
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

#if defined(__SIZEOF_INT128__)
// The reciprocal of each factor's significand, for its division.
template <std::size_t N>
constexpr std::array<std::uint64_t, N> ReciprocalsOf(const Extended (&factors)[N]) {
    std::array<std::uint64_t, N> reciprocals{};
    // The reciprocal needs a divisor with its top bit set, which each table significand has. Index
    // i here belongs to factor i, so the two must be read with the same index.
    for (std::size_t i = 0; i < N; ++i) reciprocals[i] = internal::NormalizedReciprocal(factors[i].significand);
    return reciprocals;
}
// Computed at compile time from the tables above, so a changed factor carries its reciprocal
// along.
constexpr auto kReciprocals = ReciprocalsOf(kPowersOfTen);
constexpr auto kReciprocalsBy32 = ReciprocalsOf(kPowersOfTenBy32);
constexpr auto kReciprocalsBy512 = ReciprocalsOf(kPowersOfTenBy512);

// Divide(x, factor) for a positive normal factor with its reciprocal. For a
// normal x and a quotient in the normal range this is one division by the
// invariant divisor, which gives the same correctly rounded quotient; any
// other case (zero, subnormal or unnormal x, a subnormal quotient, an
// overflow) is Divide's.
Extended DivideByFactor(const Extended& x, const Extended& factor, std::uint64_t reciprocal) {
    // The integer bit must be set because RoundedQuotient takes significands with their top bits
    // set. The top exponent field holds infinities and NaNs, which have no quotient to compute
    // here.
    const bool normal = (x.significand & Extended::kIntegerBit) != 0 && x.exponent != 0 &&
                        x.exponent != Extended::kMaxExponent;
    if (!normal) return Divide(x, factor);
    bool scaled = false, carried = false;
    // The significands alone decide `scaled`, and with it whether the exponent drops by one. 15 /
    // 10 has 0xF0... >= 0xA0..., so q is 1.5 × 2^63 and the exponent stays 0x3FFF. 1 / 10 has
    // 0x80... < 0xA0..., so q is 0.8 × 2^64 rounded, 0xCCCCCCCCCCCCCCCD, and the exponent is
    // 0x3FFF - 0x4002 + 0x3FFF - 1 = 0x3FFB.
    const std::uint64_t q = internal::RoundedQuotient(x.significand, factor.significand, reciprocal, scaled, carried);
    // The biased exponent before rounding: subnormal quotients round at
    // another place, so they go to Divide before the carry is looked at.
    const std::int32_t exponent = std::int32_t{x.exponent} - factor.exponent + Extended::kBias - (scaled ? 0 : 1);
    // A field of 0 or less has no normal encoding: x with exponent field 3 divided by 10 gives at
    // most 3 - 0x4002 + 0x3FFF = 0, and q is dropped for Divide's result.
    if (exponent <= 0 || exponent + (carried ? 1 : 0) >= Extended::kMaxExponent) return Divide(x, factor);
    // The factor is positive, so the sign is x's. The test above leaves a field from 1 to
    // kMaxExponent - 1, which the cast keeps exactly.
    return Extended(x.negative, static_cast<std::uint16_t>(exponent + (carried ? 1 : 0)), q);
}
#endif

}  // namespace

Extended PowerOfTen(int n) {
    assert(n >= 0 && n < 32);
    return kPowersOfTen[n];
}

Extended PowerOfTenBy32(int k) {
    // The argument counts steps of 32, not powers: k = 2 gives 10^64.
    assert(k >= 0 && k < 16);
    return kPowersOfTenBy32[k];
}

Extended PowerOfTenBy512(int k) {
    // Here one step is 512 powers: k = 3 gives 10^1536.
    assert(k >= 0 && k < 10);
    return kPowersOfTenBy512[k];
}

Extended ScaleByPowerOfTen(Extended x, int n) {
    // The last index, magnitude / 512, is not reduced, so kScaleLimit may be at most 5120 for
    // these tables; beyond that the lookup would run past ten entries. The bound also keeps -n
    // from overflowing.
    assert(n > -kScaleLimit && n < kScaleLimit);
    // Negative powers are divided out instead of multiplied in: 10^-1 has no exact binary form,
    // while 10^1 to 10^27 are exact, so a single division by one of them rounds only once.
    const bool divide = n < 0;
    const int magnitude = divide ? -n : n;
#if defined(__SIZEOF_INT128__)
    // Updates x in place, so each call works on the rounded result of the one before. Reordering
    // the calls can change the last bit.
    auto apply = [&](const Extended& factor, std::uint64_t reciprocal) {
        x = divide ? DivideByFactor(x, factor, reciprocal) : Multiply(x, factor);
    };
    // Splits the magnitude over the tables: 1234 is 18 + 6 × 32 + 2 × 512, so k32 is 6 and k512 is
    // 2. The mod 16 leaves whole multiples of 512 to the last table.
    const auto k32 = static_cast<std::size_t>((magnitude / 32) % 16), k512 = static_cast<std::size_t>(magnitude / 512);
    // Applied even when the factor is 1, so n = 0 still passes x once through Multiply.
    apply(kPowersOfTen[magnitude % 32], kReciprocals[static_cast<std::size_t>(magnitude % 32)]);
    if (k32 != 0) apply(kPowersOfTenBy32[k32], kReciprocalsBy32[k32]);
    if (k512 != 0) apply(kPowersOfTenBy512[k512], kReciprocalsBy512[k512]);
#else
    // The same factors in the same order as above, with the general Divide in place of the
    // reciprocals.
    auto apply = [&](const Extended& factor) { x = divide ? Divide(x, factor) : Multiply(x, factor); };
    apply(kPowersOfTen[magnitude % 32]);
    if (const int k = (magnitude / 32) % 16; k != 0) apply(kPowersOfTenBy32[k]);
    if (const int k = magnitude / 512; k != 0) apply(kPowersOfTenBy512[k]);
#endif
    return x;
}

}  // namespace eolica
