// SPDX-License-Identifier: MIT
// The fixed-notation writer: the decimal step, then the printer of the form.
#include "NumberText.h"

#include <algorithm>
#include <string>

#include "internal/DecimalExpansion.h"

namespace eolica {

using namespace internal;

void WriteFixed(const Extended& x, int decimals, std::string& out) {
    if (x.IsNaN()) {
        out.assign("NAN");
        return;
    }
    if (x.IsInfinity()) {
        out.assign(x.negative ? "-INF" : "INF");
        return;
    }
    const DecimalExpansion e = ExpandDecimal(x);
    if (e.exponent > kMaxFixedExponent) {
        PrintScientific(e, out);
        return;
    }
    PrintFixed(e, std::clamp(decimals, 0, kMaxDecimals), out);
}

std::string WriteFixed(const Extended& x, int decimals) {
    std::string text;
    WriteFixed(x, decimals, text);
    return text;
}

}  // namespace eolica
