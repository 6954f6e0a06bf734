// SPDX-License-Identifier: MIT
// The unsigned 128-bit integer of the arithmetic, and the one division of a
// 128-bit number by a 64-bit one: by the divisor's reciprocal (Möller and
// Granlund, "Improved division by invariant integers", IEEE Transactions on
// Computers 60(2), 2011). Internal to the calculation.
//
// Every processor runs the same algorithms: the compiler's 128-bit integer
// appears only inside MultiplyWide, for the one product it forms; where the
// compiler has none, MultiplyWide is PortableMultiplyWide, which every
// build compiles and tests.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

#include "internal/Inline.h"

namespace eolica::internal {

/// An unsigned 128-bit integer as two words.
struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

/// The exact product a × b from four 32-bit by 32-bit partial products:
/// MultiplyWide where the compiler has no 128-bit integer, and on every
/// target the reference its tests hold the compiler's product against.
/// Example: PortableMultiplyWide(2^64 - 1, 2^64 - 1) is {2^64 - 2, 1}.
constexpr U128 PortableMultiplyWide(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
    const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
    // Each partial product is at most (2^32 - 1)^2, within 64 bits.
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    // Bits 32 to 95 of the product, less those carried past bit 63: three
    // terms below 2^32 each, so the sum is below 3 × 2^32 and cannot wrap.
    const std::uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    // The high word is floor(a × b / 2^64) < 2^64: its sum cannot wrap either.
    return U128{hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu)};
}

/// The exact product a × b: the compiler's 128-bit product where it has
/// one (one instruction on 64-bit processors), else PortableMultiplyWide.
/// Example: MultiplyWide(2^63, 4) is {2, 0}.
EOLICA_INLINE constexpr U128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a) * b;
    return U128{static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return PortableMultiplyWide(a, b);
#endif
}

/// a + b modulo 2^128; `carry` tells whether the sum wrapped.
/// Example: AddWide({0, 2^64 - 1}, {0, 1}) is {1, 0}, no carry.
EOLICA_INLINE constexpr U128 AddWide(const U128& a, const U128& b, bool& carry) {
    const std::uint64_t lo = a.lo + b.lo;
    const std::uint64_t c = lo < a.lo ? 1 : 0;
    const std::uint64_t hi = a.hi + b.hi + c;
    carry = hi < a.hi || (hi == a.hi && c != 0);
    return U128{hi, lo};
}

/// a - b, for a >= b. Example: SubtractWide({1, 0}, {0, 1}) is {0, 2^64 - 1}.
EOLICA_INLINE constexpr U128 SubtractWide(const U128& a, const U128& b) {
    return U128{a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
}

/// a shifted left by n bits, 0 <= n < 128.
constexpr U128 ShiftLeftWide(const U128& a, int n) {
    assert(n >= 0 && n < 128);
    if (n == 0) return a;
    if (n >= 64) return U128{a.lo << (n - 64), 0};
    return U128{(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}

/// a shifted right by n >= 0 bits, every bit shifted out OR-ed into bit 0,
/// so that the result still tells "exactly half" from "more than half".
/// Example: ShiftRightJam({0, 3}, 1) is {0, 1}; ShiftRightJam({0, 2}, 1) too.
constexpr U128 ShiftRightJam(const U128& a, std::int64_t n) {
    if (n <= 0) return a;
    if (n < 64) {
        const std::uint64_t lost = a.lo << (64 - n);
        return U128{a.hi >> n, (a.hi << (64 - n)) | (a.lo >> n) | (lost != 0 ? 1 : 0)};
    }
    if (n == 64) return U128{0, a.hi | (a.lo != 0 ? 1 : 0)};
    if (n < 128) {
        const std::uint64_t lost = (a.hi << (128 - n)) | a.lo;
        return U128{0, (a.hi >> (n - 64)) | (lost != 0 ? 1 : 0)};
    }
    return U128{0, (a.hi | a.lo) != 0 ? std::uint64_t{1} : 0};
}

/// The leading zero bits of a: 128 for 0.
constexpr int LeadingZerosWide(const U128& a) {
    return a.hi != 0 ? std::countl_zero(a.hi) : 64 + std::countl_zero(a.lo);
}

/// The reciprocal of a divisor d with its top bit set, as DivideWide needs
/// it: floor((2^128 - 1) / d) - 2^64. The paper's algorithm 3: an 11-bit
/// first approximation from d's top 9 bits, two Newton steps in 64-bit
/// words and a third with the wide product, then one adjustment, which the
/// paper proves give it exactly.
/// Example: Reciprocal(2^63) is 2^64 - 1; Reciprocal(2^64 - 1) is 1.
constexpr std::uint64_t Reciprocal(std::uint64_t d) {
    assert((d >> 63) != 0);
    const std::uint64_t d0 = d & 1;
    const std::uint64_t d9 = d >> 55;           // 256..511
    const std::uint64_t d40 = (d >> 24) + 1;
    const std::uint64_t d63 = (d >> 1) + d0;    // d / 2 rounded up
    // Both operands fit 32 bits: the processor's 32-bit division on every
    // target, never a library routine for a 64-bit one.
    const std::uint64_t v0 = std::uint32_t{(std::uint32_t{1} << 19) - 3 * (std::uint32_t{1} << 8)} /
                             static_cast<std::uint32_t>(d9);
    const std::uint64_t v1 = (v0 << 11) - ((v0 * v0 * d40) >> 40) - 1;
    const std::uint64_t v2 = (v1 << 13) + ((v1 * ((std::uint64_t{1} << 60) - v1 * d40)) >> 47);
    // e = 2^96 - v2 × d63 + (v2 / 2) × d0, which fits 64 bits; modulo 2^64.
    const std::uint64_t e = ((v2 >> 1) & (0 - d0)) - v2 * d63;
    const std::uint64_t v3 = (v2 << 31) + (MultiplyWide(v2, e).hi >> 1);
    // v3 - floor((v3 + 2^64 + 1) × d / 2^64), modulo 2^64.
    const U128 p = MultiplyWide(v3, d);
    const std::uint64_t low = p.lo + d;
    return v3 - (p.hi + d + (low < d ? 1 : 0));
}

/// A quotient and its remainder.
struct QuotientRemainder {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

/// floor(n / d) and its remainder, for a d with its top bit set, n.hi < d
/// (the quotient fits 64 bits) and v = Reciprocal(d): the paper's two-by-one
/// division, algorithm 4. One product with v gives a candidate quotient, and
/// the two corrections, which the paper proves sufficient, make quotient and
/// remainder exact. The sums wrap modulo 2^128 and 2^64 as the algorithm
/// intends. The one division of the arithmetic.
/// Example: n = {1, 0}, d = 2^63 gives 2, remainder 0.
EOLICA_INLINE constexpr QuotientRemainder DivideWide(const U128& n, std::uint64_t d, std::uint64_t v) {
    assert((d >> 63) != 0 && n.hi < d);
    bool carry = false;
    const U128 estimate = AddWide(MultiplyWide(v, n.hi), n, carry);
    std::uint64_t q = estimate.hi + 1;
    std::uint64_t r = n.lo - q * d;  // modulo 2^64
    if (r > estimate.lo) {
        --q;
        r += d;
    }
    if (r >= d) [[unlikely]] {
        ++q;
        r -= d;
    }
    return {q, r};
}

}  // namespace eolica::internal
