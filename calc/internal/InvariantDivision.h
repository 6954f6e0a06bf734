// SPDX-License-Identifier: MIT
// 128-bit integers, and division of a 128-bit number by a 64-bit divisor
// known in advance through a precomputed reciprocal: the decimal scaling's
// divisions by its powers of ten. Internal to the calculation. Only where
// the compiler has 128-bit integers; elsewhere the callers use the general
// division.
#pragma once

#if defined(__SIZEOF_INT128__)
#include <cassert>
#include <cstdint>

namespace eolica::internal {

__extension__ using Wide = unsigned __int128;

/// The reciprocal of a divisor d with its top bit set, as DivideByNormalized
/// needs it: floor((2^128 - 1) / d) - 2^64.
/// Example: NormalizedReciprocal(2^63) is 2^64 - 1.
constexpr std::uint64_t NormalizedReciprocal(std::uint64_t d) {
    return static_cast<std::uint64_t>(~Wide{0} / d);  // the 2^64 falls off
}

/// floor((high × 2^64 + low) / d) and its remainder, for a d with its top
/// bit set, high < d and v = NormalizedReciprocal(d): the two-by-one
/// division by an invariant divisor of Möller and Granlund ("Improved
/// division by invariant integers", 2011, algorithm 4). One product with v
/// gives a candidate quotient, and the two corrections, which that paper
/// proves sufficient, make quotient and remainder exact. The sums wrap
/// modulo 2^128 and 2^64 as the algorithm intends.
/// Example: high 1, low 0, d 2^63 gives 2, remainder 0.
inline std::uint64_t DivideByNormalized(std::uint64_t high, std::uint64_t low, std::uint64_t d, std::uint64_t v,
                                        std::uint64_t& remainder) {
    assert((d >> 63) != 0 && high < d);
    const Wide estimate = static_cast<Wide>(v) * high + ((static_cast<Wide>(high) << 64) | low);
    std::uint64_t q = static_cast<std::uint64_t>(estimate >> 64) + 1;
    std::uint64_t r = low - q * d;  // modulo 2^64
    if (r > static_cast<std::uint64_t>(estimate)) {
        --q;
        r += d;
    }
    if (r >= d) {
        ++q;
        r -= d;
    }
    remainder = r;
    return q;
}

/// The correctly rounded (ties to even) 64-bit significand of A / B for
/// significands A and B with their top bits set, B's reciprocal v: the
/// quotient q = floor(A × 2^63 / B) when A >= B, else floor(A × 2^64 / B),
/// in [2^63, 2^64), rounded by its remainder. `scaled` tells which of the
/// two it was (the quotient is then A / B × 2^63; else A / B × 2^64), and
/// `carried` that rounding went past 2^64 - 1, giving 2^63 and one more
/// power of two. Example: A = B gives 2^63, scaled true, carried false.
inline std::uint64_t RoundedQuotient(std::uint64_t a, std::uint64_t b, std::uint64_t v, bool& scaled,
                                     bool& carried) {
    scaled = a >= b;
    // The numerator A × 2^63 or A × 2^64 as two words, the high one below B.
    const std::uint64_t high = scaled ? a >> 1 : a;
    const std::uint64_t low = scaled ? a << 63 : 0;
    std::uint64_t remainder = 0;
    std::uint64_t q = DivideByNormalized(high, low, b, v, remainder);
    const std::uint64_t rest = b - remainder;  // remainder > rest: above half
    carried = false;
    if (remainder > rest || (remainder == rest && (q & 1) != 0)) {
        if (++q == 0) {
            q = std::uint64_t{1} << 63;
            carried = true;
        }
    }
    return q;
}

}  // namespace eolica::internal
#endif
