// SPDX-License-Identifier: MIT
// Compares two versions of the calculation, both built into this program
// (old_side and new_side, see side.h), on generated inputs: ReadNumber's
// value bits, code and overflow; Calculate's outcome and texts; WriteFixed
// of random extended bit patterns over the whole range, with two or any
// number of decimals; and the arithmetic operations and the stored value.
// Prints a line for each difference (at most 21) and a summary; exits 1 on
// any difference.
// Usage: compare COUNT SEED. Example: compare 20000000 2026.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "side.h"

// The one source of randomness: Text, Pattern and main draw from it in turn, whatever the
// comparisons give, so a seed repeats its run. Adding, removing or reordering a draw changes the
// inputs after it, and an old seed no longer leads to the same difference.
static std::uint64_t state;
// SplitMix64: a counter with a fixed step, mixed by shifts and multiplications, so a seed of 0
// works as well as another.
static std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
// Gives 0 to n - 1. n must not be 0, hence the empty() check and the size() + 1 at some calls.
static unsigned R(unsigned n) { return static_cast<unsigned>(Next() % n); }

static void Digits(std::string& s, int n, bool leadingNonZero = false) {
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + ((leadingNonZero && i == 0) ? 1 + R(9) : R(10)));
}

static std::string Text() {
    std::string s;
    const unsigned kind = R(16);
    if (kind < 6) {  // common short forms
        for (unsigned b = R(4) == 0 ? R(3) : 0; b > 0; --b) s += ' ';
        if (R(4) == 0) s += R(2) ? '-' : '+';
        const int total = static_cast<int>(R(kind < 3 ? 8 : 22));
        // -1 means no point; otherwise 0 to total, where total puts the point after the last
        // digit, once the loop is done. With total 0 that leaves a lone ".".
        const int point = R(3) == 0 ? -1 : static_cast<int>(R(total + 1));
        for (int i = 0; i < total; ++i) { if (i == point) s += '.'; Digits(s, 1); }
        if (point == total) s += '.';
        if (R(3) == 0) {
            s += R(2) ? 'e' : 'E';
            if (R(2)) s += R(2) ? '-' : '+';
            Digits(s, 1 + static_cast<int>(R(R(4) == 0 ? 6 : 3)));
        }
        if (R(20) == 0) s += " x,/:\x80\xff"[R(7)];
        if (R(30) == 0 && !s.empty()) s[R(static_cast<unsigned>(s.size()))] = " x,/:+-.eE"[R(10)];
    } else if (kind < 8) {  // grammar characters at random
        const int n = static_cast<int>(R(16));
        // Digits are repeated in the table to make them likelier than signs, points and letters;
        // 38 is its length and must change with it.
        for (int i = 0; i < n; ++i) s += " +-.eE0123456789012345678901234567890x"[R(38)];
    } else if (kind < 10) {  // 19-21 digits near 2^64 and 10^19, 2*10^19
        static const char* heads[] = {"1844674407370955", "1000000000000000", "1999999999999999", "2000000000000000", "9999999999999999", "0000000000000000"};
        s = heads[R(6)];
        Digits(s, 3 + static_cast<int>(R(3)));
        if (R(2)) s.insert(R(static_cast<unsigned>(s.size() + 1)), ".");
        if (R(3) == 0) { s += 'e'; if (R(2)) s += '-'; Digits(s, 1 + static_cast<int>(R(4))); }
    } else if (kind < 12) {  // long mantissas, big exponents
        if (R(2)) s += '-';
        Digits(s, static_cast<int>(R(60)));
        if (R(2)) { s += '.'; Digits(s, static_cast<int>(R(60))); }
        s += 'e';
        if (R(2)) s += '-';
        // The largest extended value is about 1.2 × 10^4932, the smallest about 3.6 × 10^-4951,
        // and the six-byte real ends near 1.7 × 10^38; the list has exponents around these bounds
        // and far past them.
        static const char* exps[] = {"4900", "4930", "4931", "4932", "4950", "4951", "5119", "5120", "5000", "99999999999999999999999", "38", "39", "40", "0"};
        s += exps[R(14)];
        if (R(2)) Digits(s, static_cast<int>(R(2)));
    } else if (kind < 13) {  // tiny fractions, near-overflow speeds
        s = R(2) ? "0." : "";
        s.append(R(40), '0');
        Digits(s, 1 + static_cast<int>(R(25)), true);
        s += 'e';
        s += std::to_string(static_cast<int>(R(10000)) - 5000);
    } else if (kind < 14) {  // eight-digit runs with an odd byte
        const int n = 8 * (1 + static_cast<int>(R(3)));
        Digits(s, n);
        // "/" and ":" are the characters just before "0" and just after "9", where a wrong range
        // test would show.
        if (R(2)) s[R(static_cast<unsigned>(s.size()))] = "/:\xfa\xff\x80 .e"[R(8)];
        // With a zero byte inside the text, its length, not a terminator, has to mark the end.
        if (R(3) == 0) s.insert(R(static_cast<unsigned>(s.size())), 1, '\0');
    } else if (kind < 15) {  // random bytes
        const int n = static_cast<int>(R(12));
        for (int i = 0; i < n; ++i) s += static_cast<char>(R(256));
    } else {  // speeds around the calculation's range: up to about 7.5e13 km/h
        Digits(s, 1 + static_cast<int>(R(14)), true);
        if (R(2)) { s += '.'; Digits(s, static_cast<int>(R(6))); }
        if (R(4) == 0) { s += 'e'; s += std::to_string(static_cast<int>(R(30)) - 15); }
    }
    return s;
}

// The exponent comes from the whole range, from around that of 1, or from the 80 values at either
// end. The significand usually has its top bit set; otherwise the bit is left to chance, which
// also gives subnormal and unnormalized patterns.
static Bits Pattern() {
    Bits b;
    b.neg = R(2) != 0;
    const unsigned e = R(8);
    if (e < 3) b.exp = static_cast<std::uint16_t>(R(0x8000));
    else if (e < 6) b.exp = static_cast<std::uint16_t>(0x3FFF - 70 + R(200));
    else if (e < 7) b.exp = static_cast<std::uint16_t>(R(2) ? R(80) : 0x7FFF - R(80));
    else b.exp = static_cast<std::uint16_t>(0x3F00 + R(0x200));
    b.sig = Next();
    const unsigned m = R(10);
    if (m < 8) b.sig |= 0x8000000000000000ULL;
    // The shift is at most 63, so the top bit set above survives.
    if (m < 3) b.sig &= ~0ULL << (R(64));  // trailing zeros: stored values, ties
    if (m == 9 && R(2)) b.sig >>= R(64);
    if (R(64) == 0) b.sig = 0;
    return b;
}

// After an overflow there is no value to compare. The code counts for arithmetic too: operation 6
// returns the six stored bytes packed in it and leaves the value empty.
static bool Same(const Out& a, const Out& b) {
    if (a.overflow != b.overflow) return false;
    if (a.overflow) return true;
    return a.value.neg == b.value.neg && a.value.exp == b.value.exp && a.value.sig == b.value.sig && a.code == b.code;
}

static void Show(const char* what, const std::string& text) {
    std::fprintf(stderr, "DIFF %s: \"", what);
    for (unsigned char c : text) std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "\"\n");
}

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
    state = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 1;
    long diffs = 0, reads = 0, presses = 0, writes = 0, ariths = 0;
    std::string a, b;
    Press pa, pb;
    for (long i = 0; i < count; ++i) {
        const std::string text = Text();
        ++reads;
        if (!Same(old_side::Read(text), new_side::Read(text))) { ++diffs; Show("read", text); }
        if (i % 2 == 0) {
            ++presses;
            old_side::Calc(text, pa);
            new_side::Calc(text, pb);
            bool same = pa.outcome == pb.outcome;
            // Calc writes an absent text as "", so present is what tells it from an empty one.
            for (int k = 0; k < 3; ++k) same = same && pa.present[k] == pb.present[k] && pa.text[k] == pb.text[k];
            if (!same) { ++diffs; Show("press", text); }
        }
        const Bits x = Pattern();
        int decimals = R(4) != 0 ? 2 : static_cast<int>(R(240)) - 10;
        // Write in side.cpp takes 1024 as a flag and strips it with & 1023: 2 travels as 1026, and
        // a difference is printed with that number.
        if (R(8) == 0) decimals |= 1024;  // the returning overload
        ++writes;
        old_side::Write(x, decimals, a);
        new_side::Write(x, decimals, b);
        if (a != b) { ++diffs; std::fprintf(stderr, "DIFF write %d %04x %016llx: %s | %s\n", decimals, x.exp | (x.neg ? 0x8000 : 0), (unsigned long long)x.sig, a.c_str(), b.c_str()); }
        const Bits y = Pattern();
        // From 3 on the operations use x alone, but y is drawn regardless.
        const int op = static_cast<int>(R(7));
        ++ariths;
        if (!Same(old_side::Arith(op, x, y), new_side::Arith(op, x, y))) {
            ++diffs;
            std::fprintf(stderr, "DIFF arith %d %04x %016llx %04x %016llx\n", op, x.exp | (x.neg ? 0x8000 : 0), (unsigned long long)x.sig, y.exp | (y.neg ? 0x8000 : 0), (unsigned long long)y.sig);
        }
        // Tested after a whole turn, which can add up to four differences of its own.
        if (diffs > 20) break;
        if ((i + 1) % 1000000 == 0) { std::printf("%ld ...\n", i + 1); std::fflush(stdout); }
    }
    std::printf("seed %s: %ld reads, %ld presses, %ld writes, %ld arithmetic: %ld differences\n", argc > 2 ? argv[2] : "1", reads, presses, writes, ariths, diffs);
    return diffs != 0;
}
