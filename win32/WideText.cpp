// SPDX-License-Identifier: MIT
#include "WideText.h"

#include "CodePage.h"

namespace eolica {

std::wstring Cp1252ToWide(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (const char c : text) {
        wide += static_cast<wchar_t>(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    }
    return wide;
}

std::string WideToCp1252(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    // No character beyond the basic plane, and no lone surrogate, is in the
    // code page: a well-formed pair is one character, so one "?".
    for (std::size_t i = 0; i < text.size();) bytes += UnicodeToCp1252(TakeUtf16(text, i));
    return bytes;
}

}  // namespace eolica
