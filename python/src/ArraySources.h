// SPDX-License-Identifier: MIT
// Rows from a contiguous one-dimensional numpy array of fixed-width texts or
// of numbers, read straight from the array's memory without the interpreter
// lock: "U" (each character into the code page), "S" (bytes as UTF-8; a
// text ends at its first trailing NUL, as numpy reads them), float64, int64
// and uint64, in either byte order.
#pragma once

#include <pybind11/numpy.h>

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "CodePage.h"
#include "ElementTexts.h"

namespace eolica::python {

/// What is stored in an array's elements, as far as speeds go.
enum class ArrayKind { kUnicode, kBytes, kFloat64, kInt64, kUInt64 };

/// The layout of a contiguous one-dimensional array to read rows from.
struct ArrayLayout {
    const char* data;
    std::size_t width;  // bytes per element
    bool swapped;       // not in this machine's byte order
};

namespace detail {

inline std::uint32_t Swapped(std::uint32_t word) { return __builtin_bswap32(word); }
inline std::uint64_t Swapped(std::uint64_t word) { return __builtin_bswap64(word); }

template <class Word>
Word Load(const char* at, bool swapped) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return swapped ? Swapped(word) : word;
}

}  // namespace detail

/// Row i's speed text in the code page, read from the array; scratch holds
/// the texts it makes. A source for CalculateRows.
template <ArrayKind kKind>
struct ArraySource {
    ArrayLayout layout;

    std::string_view operator()(std::size_t i, std::string& scratch) const {
        const char* item = layout.data + i * layout.width;
        if constexpr (kKind == ArrayKind::kUnicode) {
            std::size_t count = layout.width / 4;
            while (count > 0 && detail::Load<std::uint32_t>(item + 4 * (count - 1), layout.swapped) == 0) {
                --count;
            }
            scratch.resize(count);
            for (std::size_t k = 0; k < count; ++k) {
                scratch[k] = UnicodeToCp1252(detail::Load<std::uint32_t>(item + 4 * k, layout.swapped));
            }
            return scratch;
        } else if constexpr (kKind == ArrayKind::kBytes) {
            std::string_view text(item, layout.width);
            while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
            for (const char c : text) {
                if (static_cast<unsigned char>(c) >= 0x80) return scratch = Utf8ToCp1252(text);
            }
            return text;
        } else if constexpr (kKind == ArrayKind::kFloat64) {
            DoubleText(std::bit_cast<double>(detail::Load<std::uint64_t>(item, layout.swapped)), scratch);
            return scratch;
        } else {
            using Integer = std::conditional_t<kKind == ArrayKind::kInt64, std::int64_t, std::uint64_t>;
            const auto value = static_cast<Integer>(detail::Load<std::uint64_t>(item, layout.swapped));
            char buffer[24];
            scratch.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
            return scratch;
        }
    }
};

/// The kind and layout of an array rows can be read from. Throws
/// ValueError for one that is not contiguous and one-dimensional, or whose
/// elements are none of the kinds above.
ArrayKind InspectArray(const pybind11::array& array, ArrayLayout& layout);

}  // namespace eolica::python
