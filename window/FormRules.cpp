// SPDX-License-Identifier: MIT
#include "FormRules.h"

#include <QChar>

#include <string>

namespace eolica {

// Works in UTF-32, so that the form library counts and cuts whole code points, never halves of
// surrogate pairs.
QString ApplicationTitle(const QString& programFile) {
    const std::u32string title = ApplicationTitle(
        programFile.toStdU32String(), U"/", [](char32_t c) -> char32_t { return QChar::toLower(c); });
    return QString::fromStdU32String(title);
}

}  // namespace eolica
