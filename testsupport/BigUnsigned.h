// SPDX-License-Identifier: MIT
// An arbitrary-precision unsigned integer for the tests' exact references:
// 32-bit limbs, least significant first, products and carries in 64 bits,
// so it gives the same results on every host, whatever its word size or
// byte order.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace eolica::oracle {

/// A non-negative integer of any size.
///
/// Example: BigUnsigned::Power(10, 20) - BigUnsigned(1) has 67 bits and
/// ToDecimal() "99999999999999999999".
class BigUnsigned {
public:
    BigUnsigned() = default;
    BigUnsigned(std::uint64_t value);  // NOLINT: implicit, like the built-in integers

    /// base^exponent, exponent >= 0. Example: Power(5, 3) is 125.
    static BigUnsigned Power(std::uint32_t base, int exponent);
    /// The integer a decimal digit string denotes ("" is 0).
    /// Example: FromDecimal("0042") is 42.
    static BigUnsigned FromDecimal(const std::string& digits);

    bool IsZero() const { return limbs_.empty(); }
    /// The number of bits up to the highest set one; 0 for 0.
    int BitLength() const;
    /// Bit i (0 the least significant); false below 0 and above the top.
    bool Bit(int i) const;
    /// Whether any bit below bit i is set.
    bool AnyBitBelow(int i) const;
    /// Whether the value is below 2^64, and its low 64 bits.
    bool FitsIn64() const { return limbs_.size() <= 2; }
    std::uint64_t Low64() const;
    /// The decimal digits, "0" for 0. Example: Power(2, 64) gives
    /// "18446744073709551616".
    std::string ToDecimal() const;

    BigUnsigned& operator+=(const BigUnsigned& other);
    /// Needs *this >= other.
    BigUnsigned& operator-=(const BigUnsigned& other);
    BigUnsigned& operator*=(const BigUnsigned& other);
    BigUnsigned& operator<<=(int bits);
    BigUnsigned& operator>>=(int bits);

    friend BigUnsigned operator+(BigUnsigned a, const BigUnsigned& b) { return a += b; }
    friend BigUnsigned operator-(BigUnsigned a, const BigUnsigned& b) { return a -= b; }
    friend BigUnsigned operator*(BigUnsigned a, const BigUnsigned& b) { return a *= b; }
    friend BigUnsigned operator<<(BigUnsigned a, int bits) { return a <<= bits; }
    friend BigUnsigned operator>>(BigUnsigned a, int bits) { return a >>= bits; }
    friend bool operator==(const BigUnsigned&, const BigUnsigned&) = default;
    friend std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b);

    /// quotient = floor(n / d), remainder = n - quotient × d; d not 0.
    /// Example: 100 / 7 gives 14 remainder 2.
    static void DivMod(const BigUnsigned& n, const BigUnsigned& d, BigUnsigned& quotient,
                       BigUnsigned& remainder);
    /// Divides in place by a small divisor (not 0) and returns the remainder.
    std::uint32_t DivideBy(std::uint32_t divisor);

private:
    void Trim();
    std::vector<std::uint32_t> limbs_;  // no leading zero limb
};

}  // namespace eolica::oracle
