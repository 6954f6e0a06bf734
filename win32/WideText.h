// SPDX-License-Identifier: MIT
// The Win32 window's texts cross between the system's UTF-16 and the
// calculation's Windows-1252 here, through the calculation's code page.
#pragma once

#include <string>
#include <string_view>

namespace eolica {

/// Windows-1252 text as UTF-16 (every byte is one character of the basic
/// plane). Example: "velocit\xE0" gives u"velocità"; "\x80" gives u"€".
std::wstring Cp1252ToWide(std::string_view text);

/// UTF-16 text as Windows-1252: each character the code page cannot hold,
/// a pair of surrogates counting as one, and each lone surrogate becomes
/// kUnmappable ("?"). Linear in the length.
/// Example: L"3\u4E2D4" gives "3?4"; L"\U0001F600" gives "?".
std::string WideToCp1252(std::wstring_view text);

}  // namespace eolica
