// SPDX-License-Identifier: MIT
#include "BigUnsigned.h"

#include <algorithm>
#include <cstddef>

namespace eolica::oracle {

// Does unbounded unsigned arithmetic on a vector of 32-bit limbs, with 64-bit intermediates
// carrying between neighbours. A value has no zero limb at the top, and zero itself is the empty
// vector; comparison, IsZero and BitLength depend on this form, so the operations that can leave
// zeros at the top finish with Trim. Multiplication, shifts and subtraction are the base for
// Power, FromDecimal and DivMod, while DivideBy handles one-limb divisors and drives ToDecimal.
BigUnsigned::BigUnsigned(std::uint64_t value) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
}

BigUnsigned BigUnsigned::Power(std::uint32_t base, int exponent) {
    BigUnsigned result(1), factor(base);
    // Square and multiply, from the lowest bit of the exponent.
    for (unsigned e = static_cast<unsigned>(exponent); e != 0; e >>= 1) {
        if ((e & 1u) != 0) result *= factor;
        // Skipped after the highest bit, where the largest square would go unused. For exponent 13
        // (binary 1101) the result collects base^1, base^4 and base^8.
        if (e > 1) factor *= factor;
    }
    return result;
}

BigUnsigned BigUnsigned::FromDecimal(const std::string& digits) {
    BigUnsigned result;
    const BigUnsigned ten(10);
    for (const char c : digits) {
        result *= ten;
        // Characters are not checked here, so callers must pass digits only, as ValueOfDecimal
        // does.
        result += BigUnsigned(static_cast<std::uint64_t>(c - '0'));
    }
    return result;
}

void BigUnsigned::Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

int BigUnsigned::BitLength() const {
    if (limbs_.empty()) return 0;
    int bits = 0;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
    // The limbs below the top count in full, whatever they hold: 2^32 is the limbs {0, 1} and
    // gives 32 + 1 = 33.
    return static_cast<int>(32 * (limbs_.size() - 1)) + bits;
}

bool BigUnsigned::Bit(int i) const {
    if (i < 0) return false;
    const auto limb = static_cast<std::size_t>(i / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1u) != 0;
}

bool BigUnsigned::AnyBitBelow(int i) const {
    if (i <= 0) return false;
    const auto whole = std::min(static_cast<std::size_t>(i / 32), limbs_.size());
    for (std::size_t j = 0; j < whole; ++j) {
        if (limbs_[j] != 0) return true;
    }
    // Bit i lies above the top limb, so the loop has already seen the whole number, and
    // limbs_[whole] would be out of range.
    if (whole == limbs_.size()) return false;
    // Covers the part of a limb that is left: for i = 35 the loop tests limb 0 and the mask is 7.
    // When i is a multiple of 32 the mask is 0.
    const std::uint32_t mask = (std::uint32_t{1} << (i % 32)) - 1;
    return (limbs_[whole] & mask) != 0;
}

std::uint64_t BigUnsigned::Low64() const {
    std::uint64_t v = 0;
    if (!limbs_.empty()) v = limbs_[0];
    if (limbs_.size() > 1) v |= std::uint64_t{limbs_[1]} << 32;
    return v;
}

std::string BigUnsigned::ToDecimal() const {
    if (limbs_.empty()) return "0";
    BigUnsigned rest = *this;
    std::string out;
    while (!rest.IsZero()) {
        // 10^9 is the largest power of ten that fits a limb, so each division yields nine digits,
        // lowest first. 1234567890 gives 234567890, then 1 padded with eight zeros; the padding is
        // removed before the digits are reversed.
        std::uint32_t chunk = rest.DivideBy(1000000000u);
        for (int i = 0; i < 9; ++i, chunk /= 10) out.push_back(static_cast<char>('0' + chunk % 10));
    }
    while (out.size() > 1 && out.back() == '0') out.pop_back();
    std::reverse(out.begin(), out.end());
    return out;
}

BigUnsigned& BigUnsigned::operator+=(const BigUnsigned& other) {
    if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t sum = std::uint64_t{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
        limbs_[i] = static_cast<std::uint32_t>(sum & 0xFFFFFFFFu);
        carry = sum >> 32;
        // Past the other operand's limbs and with no carry, the remaining limbs cannot change.
        if (carry == 0 && i >= other.limbs_.size()) break;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    return *this;
}

BigUnsigned& BigUnsigned::operator-=(const BigUnsigned& other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        // Needs 64 bits: a limb of 2^32 - 1 plus the borrow is 2^32.
        const std::uint64_t subtrahend = (i < other.limbs_.size() ? other.limbs_[i] : 0) + borrow;
        const std::uint64_t limb = limbs_[i];
        borrow = limb < subtrahend ? 1 : 0;
        // The borrow lends 2^32 to this limb, so the difference is not negative: 0 - 1 becomes
        // 0xFFFFFFFF with a borrow from the next limb.
        limbs_[i] = static_cast<std::uint32_t>((limb + (borrow << 32) - subtrahend) & 0xFFFFFFFFu);
        if (borrow == 0 && i >= other.limbs_.size()) break;
    }
    Trim();
    return *this;
}

BigUnsigned& BigUnsigned::operator*=(const BigUnsigned& other) {
    if (IsZero() || other.IsZero()) {
        limbs_.clear();
        return *this;
    }
    // The product is built apart from both operands, so x *= x works, as Power needs. Its top limb
    // may stay 0, hence the Trim at the end.
    std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
            // At most (2^32 - 1)^2 + 2 × (2^32 - 1) = 2^64 - 1: no overflow.
            const std::uint64_t t = std::uint64_t{limbs_[i]} * other.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t & 0xFFFFFFFFu);
            carry = t >> 32;
        }
        // Earlier rows end one limb lower, so this position is still 0 and the carry can be stored
        // without adding.
        product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    Trim();
    return *this;
}

BigUnsigned& BigUnsigned::operator<<=(int bits) {
    if (IsZero() || bits <= 0) return bits < 0 ? (*this >>= -bits) : *this;
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    limbs_.insert(limbs_.begin(), whole, 0);
    // With part 0 the carry would need a shift by 32, which is undefined for a 32-bit limb.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::size_t i = whole; i < limbs_.size(); ++i) {
            const std::uint32_t limb = limbs_[i];
            limbs_[i] = (limb << part) | carry;
            carry = limb >> (32 - part);
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    return *this;
}

BigUnsigned& BigUnsigned::operator>>=(int bits) {
    if (bits <= 0) return bits < 0 ? (*this <<= -bits) : *this;
    const auto whole = static_cast<std::size_t>(bits / 32);
    if (whole >= limbs_.size()) {
        limbs_.clear();
        return *this;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
    const int part = bits % 32;
    if (part != 0) {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            // Going upwards, the next limb is still unshifted when its low bits are taken from it.
            const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0;
            limbs_[i] = (limbs_[i] >> part) | high;
        }
    }
    Trim();
    return *this;
}

std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b) {
    // The longer number is larger only because neither has a zero limb at the top.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    }
    return std::strong_ordering::equal;
}

// Long division in binary. The quotient is cleared before n is read and d is used to the last
// step, so neither output may be d, and quotient may not be n.
void BigUnsigned::DivMod(const BigUnsigned& n, const BigUnsigned& d, BigUnsigned& quotient,
                         BigUnsigned& remainder) {
    quotient = BigUnsigned();
    remainder = n;
    if (n < d) return;
    // Shift and subtract from the top bit the quotient can have: the cost
    // grows with the quotient's length, which the references keep short.
    const int top = n.BitLength() - d.BitLength();
    quotient.limbs_.assign(static_cast<std::size_t>(top / 32) + 1, 0);
    for (int i = top; i >= 0; --i) {
        const BigUnsigned shifted = d << i;
        if (shifted <= remainder) {
            remainder -= shifted;
            quotient.limbs_[static_cast<std::size_t>(i / 32)] |= std::uint32_t{1} << (i % 32);
        }
    }
    quotient.Trim();
}

std::uint32_t BigUnsigned::DivideBy(std::uint32_t divisor) {
    std::uint64_t rest = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        // The rest is below the divisor, so current fits 64 bits and its quotient fits one limb.
        const std::uint64_t current = (rest << 32) | limbs_[i];
        limbs_[i] = static_cast<std::uint32_t>(current / divisor);
        rest = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(rest);
}

}  // namespace eolica::oracle
