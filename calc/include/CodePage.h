// SPDX-License-Identifier: MIT
// The Western European 8-bit code page (Windows-1252) that the calculation's
// texts use, and its conversions to and from Unicode and UTF-8.
#pragma once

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

}  // namespace eolica
