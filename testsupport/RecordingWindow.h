// SPDX-License-Identifier: MIT
// A calculator window for the tests and the fuzz targets: its speed field
// holds a fixed text, and every warning and field text the press gives it
// is recorded in order, so that a check sees what the user would see and
// in which order. Header only: the press runs in the caller's build of the
// calculation (plain, or instrumented for the fuzzers).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "WindEnergy.h"

namespace eolica::oracle {

/// A window whose speed field Edit1 holds a fixed text (read as often as
/// the press likes) and which records each operation on it, in order, as
/// "warning: MESSAGE", "Edit2: TEXT", "Edit3: TEXT" or "Edit4: TEXT".
///
/// Example: RecordingWindow w("36"); Button1Click(w); leaves w.events
/// {"Edit2: 0.50", "Edit3: 12.00", "Edit4: 4380.00"}.
class RecordingWindow : public CalculatorWindow {
public:
    explicit RecordingWindow(std::string speed) : speed_(std::move(speed)) {}

    std::string Edit1Text() override { return speed_; }
    void ShowWarning(const std::string& message) override { events.push_back("warning: " + message); }
    void SetEdit2Text(const std::string& text) override { events.push_back("Edit2: " + text); }
    void SetEdit3Text(const std::string& text) override { events.push_back("Edit3: " + text); }
    void SetEdit4Text(const std::string& text) override { events.push_back("Edit4: " + text); }

    std::vector<std::string> events;

private:
    std::string speed_;
};

/// What one press of "calcola" did to a RecordingWindow.
struct RecordedPress {
    std::vector<std::string> events;  ///< the window's events, in order
    bool overflow = false;            ///< whether EOverflow ended the press
};

/// Presses "calcola" (Button1Click) on a RecordingWindow whose speed field
/// holds speed. EOverflow is caught and recorded; any other exception
/// leaves this function, so that the caller's check reports it.
///
/// Example: PressCalcola("7.5e13") gives the events
/// {"Edit2:  4.5E+0036", "Edit3:  1.1E+0038"} and overflow true;
/// PressCalcola("") gives {"warning: " + kWarningEmpty} and overflow false.
inline RecordedPress PressCalcola(std::string speed) {
    RecordingWindow window(std::move(speed));
    RecordedPress press;
    try {
        Button1Click(window);
    } catch (const EOverflow&) {
        press.overflow = true;
    }
    press.events = std::move(window.events);
    return press;
}

}  // namespace eolica::oracle
