// SPDX-License-Identifier: MIT
// Shared by the fuzz targets: the entry point every target defines and how
// a broken property is reported. A broken property prints the input and
// aborts, so that both the fuzzing engine and the plain replay stop on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Extended.h"
#include "ExtendedBits.h"

/// The entry point of every target: checks the target's properties on one
/// input. Returns 0; a broken property aborts instead of returning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace eolica::fuzz {

/// The name of the input being replayed (a file name), or null while
/// fuzzing; printed with a broken property.
inline const char* currentInputName = nullptr;

/// The input of the current call, set by each target on entry.
inline const std::uint8_t* currentData = nullptr;
inline std::size_t currentSize = 0;

inline void BeginInput(const std::uint8_t* data, std::size_t size) {
    currentData = data;
    currentSize = size;
}

using ::eolica::Bits;
using ::eolica::StoredHex;

/// A text with its bytes escaped, printable ASCII left as it is; a long
/// text is shortened in the middle.
inline std::string Escaped(std::string_view text) {
    std::string out;
    const std::size_t limit = 200;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.size() > 2 * limit && i == limit) {
            out += "...(" + std::to_string(text.size() - 2 * limit) + " bytes)...";
            i = text.size() - limit;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 32 && c < 127 && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    return out;
}

/// Reports a broken property with the current input and aborts.
[[noreturn]] inline void Fail(const char* property, const std::string& detail) {
    std::fprintf(stderr, "\n*** property broken: %s\n", property);
    if (!detail.empty()) std::fprintf(stderr, "    %s\n", detail.c_str());
    if (currentInputName != nullptr) std::fprintf(stderr, "    input file: %s\n", currentInputName);
    std::fprintf(stderr, "    input (%zu bytes): \"%s\"\n", currentSize,
                 Escaped(std::string_view(reinterpret_cast<const char*>(currentData), currentSize)).c_str());
    std::fprintf(stderr, "    input hex:");
    for (std::size_t i = 0; i < currentSize && i < 64; ++i) std::fprintf(stderr, " %02X", currentData[i]);
    std::fprintf(stderr, currentSize > 64 ? " ...\n" : "\n");
    std::fflush(stderr);
    std::abort();
}

}  // namespace eolica::fuzz
