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
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<char16_t>(text[i]);
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate: no character beyond the basic plane is in the code
            // page; a well-formed pair is one character, so one "?".
            const bool pair = unit <= 0xDBFF && i + 1 < text.size() &&
                              static_cast<char16_t>(text[i + 1]) >= 0xDC00 &&
                              static_cast<char16_t>(text[i + 1]) <= 0xDFFF;
            if (pair) ++i;
            bytes += kUnmappable;
        } else {
            bytes += UnicodeToCp1252(unit);
        }
    }
    return bytes;
}

}  // namespace eolica
