// Test helper: an extended value's 80 bits as text, so that a failed
// comparison shows both values in full.
#pragma once

#include <cstdio>
#include <string>

#include "Extended.h"

namespace eolica {

inline std::string Bits(const Extended& x) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04X:%016llX", x.SignAndExponent(),
                  static_cast<unsigned long long>(x.significand));
    return buffer;
}

}  // namespace eolica

#define EXPECT_SAME_BITS(expected, actual) EXPECT_EQ(::eolica::Bits(expected), ::eolica::Bits(actual))
