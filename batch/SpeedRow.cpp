#include "SpeedRow.h"

#include "CodePage.h"
#include "Csv.h"
#include "WindEnergy.h"

namespace eolica::batch {

SpeedRow CalculateSpeedRow(std::string_view line) {
    const Calculation result = Calculate(line);
    SpeedRow row;
    row.speed = SanitizeUtf8(line);
    row.power = Cp1252ToUtf8(result.power.value_or(""));
    row.day = Cp1252ToUtf8(result.day.value_or(""));
    row.year = Cp1252ToUtf8(result.year.value_or(""));
    row.message = result.outcome == Outcome::kOverflow ? std::string(EOverflow().what())
                                                       : Cp1252ToUtf8(WarningText(result.outcome));
    return row;
}

void AppendSpeedRow(std::string& out, const SpeedRow& row) {
    AppendCsvRow(out, {row.speed, row.power, row.day, row.year, row.message});
}

}  // namespace eolica::batch
