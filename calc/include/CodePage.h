// SPDX-License-Identifier: MIT
// The Western European 8-bit code page (Windows-1252) that the calculation's
// texts use, and its conversions to and from Unicode and UTF-8.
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
/// U+FFFD; valid UTF-8 passes unchanged.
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

}  // namespace eolica
