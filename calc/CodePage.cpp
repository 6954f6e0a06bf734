// SPDX-License-Identifier: MIT
// Windows-1252 <-> Unicode / UTF-8, with the standard library only.
#include "CodePage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace eolica {
namespace {

// The characters of the bytes 80..9F. The five bytes Windows-1252 leaves
// undefined (81, 8D, 8F, 90, 9D) stand for the C1 controls of the same value.
// Every other byte b stands for U+00b.
constexpr std::array<char32_t, 32> kHighControls = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',  // 80-87
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',  // 88-8F
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',  // 90-97
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',  // 98-9F
};

}  // namespace

Utf8Start ClassifyUtf8(std::string_view text, std::size_t* length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(0);
    *length = 1;
    if (b0 < 0x80) return Utf8Start::kValid;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    std::size_t full = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        full = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        full = 3;
        if (b0 == 0xE0) low = 0xA0;   // overlong below U+0800
        if (b0 == 0xED) high = 0x9F;  // surrogates D800..DFFF
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        full = 4;
        if (b0 == 0xF0) low = 0x90;   // overlong below U+10000
        if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return Utf8Start::kInvalid;   // continuation byte, C0, C1 or F5..FF
    }
    for (std::size_t i = 1; i < full; ++i) {
        if (i >= text.size()) {
            *length = full;
            return Utf8Start::kUnfinished;
        }
        const unsigned char b = byte(i);
        if (i == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return Utf8Start::kInvalid;
    }
    *length = full;
    return Utf8Start::kValid;
}

void AppendUtf8(std::string& out, char32_t c) {
    const auto put = [&](std::uint32_t v) { out.push_back(static_cast<char>(v)); };
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        put(u);
    } else if (u < 0x800) {
        put(0xC0 | (u >> 6));
        put(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        put(0xE0 | (u >> 12));
        put(0x80 | ((u >> 6) & 0x3F));
        put(0x80 | (u & 0x3F));
    } else {
        put(0xF0 | (u >> 18));
        put(0x80 | ((u >> 12) & 0x3F));
        put(0x80 | ((u >> 6) & 0x3F));
        put(0x80 | (u & 0x3F));
    }
}

namespace {

// The length of the valid UTF-8 sequence that starts at text[pos], with its
// code point in *code; 0 when no valid sequence starts there.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t* code) {
    std::size_t length = 0;
    if (ClassifyUtf8(text.substr(pos), &length) != Utf8Start::kValid) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    char32_t c = length == 1 ? byte(0) : byte(0) & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3Fu);
    *code = c;
    return length;
}

// Walks UTF-8 text: onChar(character, its bytes) for each well-formed
// character, onInvalid() for each byte that is not part of one.
template <typename OnChar, typename OnInvalid>
void WalkUtf8(std::string_view text, OnChar&& onChar, OnInvalid&& onInvalid) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, pos, &c);
        if (length == 0) {
            onInvalid();
            ++pos;
        } else {
            onChar(c, text.substr(pos, length));
            pos += length;
        }
    }
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80u];
    return byte;
}

char UnicodeToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    }
    return kUnmappable;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    WalkUtf8(
        text, [&](char32_t c, std::string_view) { out.push_back(UnicodeToCp1252(c)); },
        [&] { out.push_back(kUnmappable); });
    return out;
}

std::string SanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    Utf8Replacer replacer;
    replacer.Append(out, text);
    replacer.Finish(out);
    return out;
}

// Completes the held start of a character with the first bytes, taking them
// off; or gives up on it, each held byte becoming U+FFFD (all held bytes
// after the first are continuation bytes, which start nothing).
void Utf8Replacer::AppendHeld(std::string& out, std::string_view& bytes) {
    while (heldCount_ > 0 && !bytes.empty()) {
        held_[heldCount_] = static_cast<unsigned char>(bytes.front());
        std::size_t length = 0;
        switch (ClassifyUtf8({reinterpret_cast<const char*>(held_), heldCount_ + 1}, &length)) {
            case Utf8Start::kValid:
                out.append(reinterpret_cast<const char*>(held_), length);
                heldCount_ = 0;
                bytes.remove_prefix(1);
                return;
            case Utf8Start::kUnfinished:
                ++heldCount_;
                bytes.remove_prefix(1);
                break;
            case Utf8Start::kInvalid:
                for (std::size_t i = 0; i < heldCount_; ++i) AppendUtf8(out, kReplacementCharacter);
                heldCount_ = 0;
                return;
        }
    }
}

void Utf8Replacer::Append(std::string& out, std::string_view bytes) {
    AppendHeld(out, bytes);
    if (heldCount_ > 0) return;  // every byte went to the held character
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = p[i];
        if (c >= 0x80) {
            std::size_t length = 0;
            switch (ClassifyUtf8(bytes.substr(i), &length)) {
                case Utf8Start::kValid:
                    out.append(reinterpret_cast<const char*>(p + i), length);
                    i += length;
                    break;
                case Utf8Start::kUnfinished:
                    // An unfinished sequence is a proper prefix of one of
                    // at most four bytes: it always fits the held bytes.
                    heldCount_ = std::min(size - i, sizeof held_);
                    std::copy_n(p + i, heldCount_, held_);
                    return;
                case Utf8Start::kInvalid:
                    AppendUtf8(out, kReplacementCharacter);
                    ++i;
                    break;
            }
            continue;
        }
        if (c == 0 && replaceNul_) {
            AppendUtf8(out, kReplacementCharacter);
        } else {
            out.push_back(static_cast<char>(c));
        }
        ++i;
    }
}

void Utf8Replacer::Finish(std::string& out) {
    for (std::size_t i = 0; i < heldCount_; ++i) AppendUtf8(out, kReplacementCharacter);
    heldCount_ = 0;
}

}  // namespace eolica
