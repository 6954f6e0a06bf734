// The calculation's window operations with no screen behind them, for
// running the calculation where there is no window: the speed text goes in,
// the result texts and the last warning come out.
#pragma once

#include <string>
#include <utility>

#include "WindEnergy.h"

namespace eolica {

/// A window that only holds texts, all in Windows-1252. The result fields
/// start empty (or as the caller sets them); a field the calculation did not
/// write keeps its text.
///
/// Example:
///     TextWindow window("36");
///     Button1Click(window);  // window.edit2 == "0.50", window.warning == ""
class TextWindow : public CalculatorWindow {
public:
    explicit TextWindow(std::string speed) : speed_(std::move(speed)) {}

    std::string Edit1Text() override { return speed_; }
    void ShowWarning(const std::string& message) override { warning = message; }
    void SetEdit2Text(const std::string& text) override { edit2 = text; }
    void SetEdit3Text(const std::string& text) override { edit3 = text; }
    void SetEdit4Text(const std::string& text) override { edit4 = text; }

    std::string warning, edit2, edit3, edit4;

private:
    std::string speed_;
};

}  // namespace eolica
