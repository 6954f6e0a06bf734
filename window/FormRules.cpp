// SPDX-License-Identifier: MIT
#include "FormRules.h"

#include <QChar>
#include <QList>

#include <cstdint>
#include <string>

namespace eolica {

int ScaleToTextHeight(int length, int textHeight) {
    const std::int64_t product = std::int64_t{length} * textHeight;
    // Round half away from zero: floor((2p + 13) / 26) for p >= 0, mirrored
    // for p < 0. With an odd divisor no product lies exactly halfway.
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t rounded = (2 * magnitude + kDesignTextHeight) / (2 * kDesignTextHeight);
    return static_cast<int>(product < 0 ? -rounded : rounded);
}

int ScaledFontPixelSize(int density) {
    const std::int64_t product = std::int64_t{kDesignFontPixelSize} * density;
    return static_cast<int>((2 * product + kDesignDensity) / (2 * kDesignDensity));
}

QString ApplicationTitle(const QString& programFile) {
    constexpr qsizetype kMaxTitleLength = 255;
    QString name = programFile.mid(programFile.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    // Code points, so that the length limit never splits a surrogate pair.
    const QList<uint> codePoints = name.toUcs4();
    std::u32string title;
    for (qsizetype i = 0; i < codePoints.size() && i < kMaxTitleLength; ++i) {
        const char32_t c = codePoints[i];
        title += i == 0 ? c : QChar::toLower(c);
    }
    return QString::fromStdU32String(title);
}

std::string ErrorReportText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

}  // namespace eolica
