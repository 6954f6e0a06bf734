#include "SpeedRow.h"

#include <utility>

#include "CodePage.h"
#include "Csv.h"
#include "Extended.h"
#include "TextWindow.h"
#include "WindEnergy.h"

namespace eolica::batch {

SpeedRow CalculateSpeedRow(std::string_view line) {
    SpeedRow row;
    row.speed = SanitizeUtf8(line);
    TextWindow window{std::string(line)};
    std::string overflow;
    try {
        Button1Click(window);
    } catch (const EOverflow& error) {
        overflow = error.what();
    }
    row.power = Cp1252ToUtf8(window.edit2);
    row.day = Cp1252ToUtf8(window.edit3);
    row.year = Cp1252ToUtf8(window.edit4);
    row.message = overflow.empty() ? Cp1252ToUtf8(window.warning) : overflow;
    return row;
}

void AppendSpeedRow(std::string& out, const SpeedRow& row) {
    AppendCsvRow(out, {row.speed, row.power, row.day, row.year, row.message});
}

}  // namespace eolica::batch
