// SPDX-License-Identifier: MIT
// The powers of ten of the decimal scaling, shared by the number reader
// and the fixed-notation writer, and the divisions by them. Internal to the
// calculation: front ends use ReadNumber and WriteFixed instead.
//
// The names: ScaleByPowerOfTen(x, n) is x × 10^n with the scaling's
// factors; DivideByPowerOfTen(x, n) is x / 10^n rounded, one factor;
// FloorDivideByPowerOfTen(v, n) an integer's quotient, floored (the
// writer's); ExactQuotientByPowerOfTen(a, n) an integer's exact quotient,
// when there is one (the reader's).
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "Extended.h"
#include "NumberText.h"
#include "internal/Arithmetic.h"

namespace eolica::internal {

/// 10^n for n in 0..31: the extended value nearest to the exact power.
/// Example: PowerOfTen(1) is {false, 0x4002, 0xA000000000000000}.
Extended PowerOfTen(int n);

/// 10^(32k) for k in 0..15 (k = 0 gives 1), the nearest extended value.
/// Example: PowerOfTenBy32(1) is {false, 0x4069, 0x9DC5ADA82B70B59E}.
Extended PowerOfTenBy32(int k);

/// 10^(512k) for k in 0..9 (k = 0 gives 1), the nearest extended value.
/// Example: PowerOfTenBy512(1) is {false, 0x46A3, 0xE319A0AEA60E91C7}.
Extended PowerOfTenBy512(int k);

/// x × 10^n (n >= 0) or x / 10^-n (n < 0), with up to three factors applied
/// in this order: 10^(|n| mod 32), then 10^(32 × ((|n| div 32) mod 16)) when
/// not 1, then 10^(512 × (|n| div 512)) when not 1. Needs |n| < kScaleLimit
/// (asserted). Throws EOverflow as Multiply does.
/// Example: ScaleByPowerOfTen(15, -1) is the extended value nearest to 1.5.
Extended ScaleByPowerOfTen(Extended x, int n);

// 10^0 to 10^31, the nearest extended values: the scaling's first factor.
inline constexpr Extended kPowersOfTen[32] = {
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

/// The Reciprocal of each kPowersOfTen significand.
inline constexpr std::array<std::uint64_t, 32> kPowerOfTenReciprocals = [] {
    std::array<std::uint64_t, 32> reciprocals{};
    for (std::size_t n = 0; n < reciprocals.size(); ++n) reciprocals[n] = Reciprocal(kPowersOfTen[n].significand);
    return reciprocals;
}();

/// 10^0 to 10^19, every power of ten below 2^64, as integers: the exact
/// table entries' significands without their trailing zeros.
inline constexpr std::array<std::uint64_t, 20> kExactPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    for (std::size_t n = 0; n < powers.size(); ++n) {
        powers[n] = kPowersOfTen[n].significand >> (63 - (kPowersOfTen[n].exponent - Extended::kBias));
    }
    return powers;
}();

/// Divide(x, f) for a positive normal f with its Reciprocal v: the same
/// steps, unpacking left out for a normal x.
EOLICA_INLINE Extended DivideWithReciprocal(const Extended& x, const Extended& f, std::uint64_t v) {
    if ((x.significand & Extended::kIntegerBit) == 0 || x.exponent == 0 || x.exponent == Extended::kMaxExponent) {
        return Divide(x, f);
    }
    return DivideSignificands(x.negative, std::int64_t{x.exponent} - f.exponent + Extended::kBias, x.significand,
                              f.significand, v);
}

/// x / 10^n for n in 0..31, the one factor of the scaling, rounded.
/// Example: DivideByPowerOfTen(725, 1) is 72.5.
EOLICA_INLINE Extended DivideByPowerOfTen(const Extended& x, std::size_t n) {
    assert(n < std::size(kPowersOfTen));
    return DivideWithReciprocal(x, kPowersOfTen[n], kPowerOfTenReciprocals[n]);
}

/// a / 10^n for an integer a >= 1 and n in 0..31, rounded: Divide of
/// FromUnsigned(a) by 10^n, the dividend already normal.
/// Example: DivideByPowerOfTen(std::uint64_t{723}, 1) is the extended value nearest to 72.3.
EOLICA_INLINE Extended DivideByPowerOfTen(std::uint64_t a, std::size_t n) {
    assert(a != 0 && n < std::size(kPowersOfTen));
    const int shift = std::countl_zero(a);
    const std::int64_t exponent =
        std::int64_t{Extended::kBias} + 63 - shift - kPowersOfTen[n].exponent + Extended::kBias;
    // At least 1 / 10^31: far inside the normal range, so that the
    // rounding's branch for tiny results drops out of the inlined copy.
    EOLICA_ASSUME(exponent > 1);
    return DivideSignificands(false, exponent, a << shift, kPowersOfTen[n].significand, kPowerOfTenReciprocals[n]);
}

/// For each power of ten of kExactPowersOfTen, floor((2^64 - 1) / 10^n):
/// the largest integer whose product with it fits 64 bits, and its 64-bit
/// reciprocal for FloorDivideByPowerOfTen.
inline constexpr std::array<std::uint64_t, 20> kExactProductLimits = [] {
    std::array<std::uint64_t, 20> limits{};
    for (std::size_t i = 0; i < limits.size(); ++i) limits[i] = ~std::uint64_t{0} / kExactPowersOfTen[i];
    return limits;
}();

/// floor(value / 10^n) for n in 0..19, an integer's quotient, without a
/// hardware division. With r = floor((2^64 - 1) / 10^n) > 2^64 / 10^n - 1
/// and value < 2^64, the top word of value × r lies in (value / 10^n - 1,
/// value / 10^n]: the quotient or one less, which the remainder then tells
/// (Granlund and Montgomery, "Division by invariant integers using
/// multiplication", 1994). Example: FloorDivideByPowerOfTen(4380, 2) is 43.
EOLICA_INLINE std::uint64_t FloorDivideByPowerOfTen(std::uint64_t value, std::size_t n) {
    assert(n < kExactPowersOfTen.size());
    const std::uint64_t power = kExactPowersOfTen[n];
    std::uint64_t quotient = MultiplyWide(value, kExactProductLimits[n]).hi;
    if (value - quotient * power >= power) ++quotient;
    return quotient;
}

// For 5^n, n in 0..19 (odd, below 2^64): its inverse modulo 2^64 and the
// largest multiple's quotient, floor((2^64 - 1) / 5^n). An a is a multiple
// of 5^n exactly when a × inverse modulo 2^64 is at most that quotient, and
// the product is then a / 5^n (Granlund and Montgomery, "Division by
// invariant integers using multiplication", 1994, section 9).
struct FivePower {
    std::uint64_t inverse = 0, limit = 0;
};
inline constexpr std::array<FivePower, 20> kFivePowers = [] {
    std::array<FivePower, 20> powers{};
    std::uint64_t p = 1;
    for (FivePower& power : powers) {
        std::uint64_t inverse = p;  // right to 3 bits; each step doubles them
        for (int i = 0; i < 5; ++i) inverse *= 2 - p * inverse;
        power = {inverse, UINT64_MAX / p};
        p *= 5;
    }
    return powers;
}();

/// a / 10^n, for a >= 1 and n in 0..19, when 5^n divides a: then it is
/// exactly (a / 5^n) × 2^-n, and a / 5^n is a × (the inverse of 5^n modulo
/// 2^64), told by that product being at most the largest multiple's
/// quotient. Else false. Example: 725 and 1 give 72.5; 723 and 1 give false.
EOLICA_INLINE bool ExactQuotientByPowerOfTen(std::uint64_t a, std::size_t n, Extended& value) {
    assert(a != 0 && n < kFivePowers.size());
    const std::uint64_t q = a * kFivePowers[n].inverse;
    if (q > kFivePowers[n].limit) return false;
    value = Extended::FromUnsigned(q);  // q >= 1: at least 2^0, so the exponent stays normal
    value.exponent = static_cast<std::uint16_t>(value.exponent - n);
    return true;
}

}  // namespace eolica::internal
