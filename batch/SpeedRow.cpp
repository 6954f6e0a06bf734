#include "SpeedRow.h"

#include <utility>

#include "CodePage.h"
#include "Csv.h"
#include "Extended.h"
#include "WindEnergy.h"

namespace eolica::batch {
namespace {

// The window the batch command presses "calcola" on: a speed field holding
// one line, result fields that start empty, and a warning that is kept
// instead of shown. Every text is in the window's code page.
class BatchWindow final : public CalculatorWindow {
public:
    explicit BatchWindow(std::string speed) : speed_(std::move(speed)) {}

    std::string Edit1Text() override { return speed_; }
    void ShowWarning(const std::string& message) override { warning = message; }
    void SetEdit2Text(const std::string& text) override { edit2 = text; }
    void SetEdit3Text(const std::string& text) override { edit3 = text; }
    void SetEdit4Text(const std::string& text) override { edit4 = text; }

    std::string warning, edit2, edit3, edit4;

private:
    std::string speed_;
};

}  // namespace

SpeedRow CalculateSpeedRow(std::string_view line) {
    SpeedRow row;
    row.speed = SanitizeUtf8(line);
    BatchWindow window{std::string(line)};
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
