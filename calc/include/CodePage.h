// SPDX-License-Identifier: MIT
// The text encodings of every front end, in one place: the Western
// European 8-bit code page (Windows-1252) that the calculation's texts use
// and its conversions to and from Unicode and UTF-8; UTF-8's well-formed
// characters and the rule that replaces each byte that is not part of one;
// UTF-16's surrogate pairs; and U+FFFD, which stands for what is not text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eolica {

/// The byte that stands for a character the code page cannot hold. It is
/// "?", which the number syntax rejects.
inline constexpr char kUnmappable = '?';

/// The Unicode character of a Windows-1252 byte. The five bytes the code
/// page leaves undefined (81, 8D, 8F, 90, 9D) map to the C1 controls of the
/// same value. Example: 0xE0 gives U+00E0, 0x80 gives U+20AC.
char32_t Cp1252ToUnicode(unsigned char byte);

/// The Windows-1252 byte of a Unicode character, or kUnmappable.
/// Example: U+20AC gives 0x80; U+4E2D gives '?'.
char UnicodeToCp1252(char32_t c);

/// Windows-1252 text as UTF-8. Example: "velocit\xE0" gives "velocità".
std::string Cp1252ToUtf8(std::string_view text);

/// UTF-8 text as Windows-1252; each character the code page cannot hold,
/// and each byte that is not part of valid UTF-8, becomes kUnmappable.
std::string Utf8ToCp1252(std::string_view text);

/// The text with every byte that is not part of valid UTF-8 replaced by
/// U+FFFD; valid UTF-8 passes unchanged: Utf8Replacer on the whole text.
std::string SanitizeUtf8(std::string_view text);

/// What the bytes at the start of a text are, read as UTF-8.
enum class Utf8Start {
    kValid,       ///< one well-formed character
    kUnfinished,  ///< the start of one, cut short by the end of the text
    kInvalid,     ///< a byte that starts no well-formed character
};

/// Classifies the bytes at the start of text, which is not empty, by the
/// UTF-8 rules: shortest forms only, no surrogates, nothing above U+10FFFF.
/// For kValid and kUnfinished, *length is the full length the character
/// has (1 to 4); for kInvalid, 1.
/// Example: "\xC3\xA0x" is kValid with length 2; "\xE2\x82" kUnfinished with
/// length 3; "\xC0\x80" and "\xED\xA0\x80" (a surrogate) kInvalid.
Utf8Start ClassifyUtf8(std::string_view text, std::size_t* length);

/// Appends the UTF-8 form of a character (at most U+10FFFF, not a
/// surrogate) to out. Example: U+20AC appends "\xE2\x82\xAC".
void AppendUtf8(std::string& out, char32_t c);

/// U+FFFD, the character that stands for what is not text: a byte that is
/// not part of well-formed UTF-8, a lone UTF-16 surrogate, an odd byte at
/// the end of UTF-16.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// Copies bytes to UTF-8 output, in pieces of any size: each well-formed
/// UTF-8 character passes as it is, and each byte that is not part of one
/// becomes U+FFFD (a character split between two pieces is still one
/// character); with kReplaceNul, each NUL becomes U+FFFD too.
///
/// Example: with kReplaceNul, "3\xFF" then "6\0\xC3" then "\xA0" give
/// "3\uFFFD6\uFFFD\u00E0".
class Utf8Replacer {
public:
    enum Nul { kKeepNul, kReplaceNul };
    explicit Utf8Replacer(Nul nul = kKeepNul) : replaceNul_(nul == kReplaceNul) {}

    /// Appends the next bytes' UTF-8 to out. The last bytes of an
    /// unfinished character are kept until the next call or Finish().
    void Append(std::string& out, std::string_view bytes);

    /// Ends the text: an unfinished character's bytes each become U+FFFD.
    void Finish(std::string& out);

private:
    void AppendHeld(std::string& out, std::string_view& bytes);

    bool replaceNul_;
    unsigned char held_[4] = {};
    std::size_t heldCount_ = 0;
};

/// Whether a UTF-16 unit is a high (leading) surrogate, D800 to DBFF.
constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
/// Whether a UTF-16 unit is a low (trailing) surrogate, DC00 to DFFF.
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
/// Whether a UTF-16 unit (or a code point) is a surrogate, D800 to DFFF.
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

/// The character of a high and a low surrogate.
/// Example: D83D, DE00 give U+1F600.
constexpr char32_t CombineSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

/// The character at text[at] of UTF-16 text (units of 16 bits held in any
/// character type), `at` moved past it: a high surrogate followed by a low
/// one is one character; a lone surrogate is given as it is, for the
/// caller to judge (IsSurrogate).
/// Example: u"\xD83D\xDE00!" gives U+1F600 with at 2, then '!' with at 3.
template <class Unit>
constexpr char32_t TakeUtf16(std::basic_string_view<Unit> text, std::size_t& at) {
    const char32_t unit = static_cast<char16_t>(text[at++]);
    if (IsHighSurrogate(unit) && at < text.size()) {
        const char32_t low = static_cast<char16_t>(text[at]);
        if (IsLowSurrogate(low)) {
            ++at;
            return CombineSurrogates(unit, low);
        }
    }
    return unit;
}

/// Appends a character's UTF-16 units (at most U+10FFFF) to out: one unit,
/// or a pair of surrogates above U+FFFF. Example: U+1F600 appends D83D, DE00.
template <class Unit>
void AppendUtf16(std::basic_string<Unit>& out, char32_t c) {
    if (c > 0xFFFF) {
        out += static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<Unit>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<Unit>(c);
    }
}

/// UTF-16 units, one at a time, to UTF-8: a high surrogate followed by a
/// low one is one character; a lone surrogate becomes U+FFFD.
/// Example: D83D, DE00, DC00 then Finish give "\U0001F600\uFFFD".
class Utf16Decoder {
public:
    /// Appends the UTF-8 of what the unit completes to out.
    void Append(std::string& out, char16_t unit) {
        if (high_ != 0) {
            if (IsLowSurrogate(unit)) {
                AppendUtf8(out, CombineSurrogates(high_, unit));
                high_ = 0;
                return;
            }
            AppendUtf8(out, kReplacementCharacter);
            high_ = 0;
        }
        if (IsHighSurrogate(unit)) {
            high_ = unit;
        } else {
            AppendUtf8(out, IsLowSurrogate(unit) ? kReplacementCharacter : unit);
        }
    }

    /// Ends the text: a high surrogate still waiting for its partner
    /// becomes U+FFFD.
    void Finish(std::string& out) {
        if (high_ != 0) AppendUtf8(out, kReplacementCharacter);
        high_ = 0;
    }

private:
    char16_t high_ = 0;
};

}  // namespace eolica
