// Fuzz target calculation: one press of "calcola" on arbitrary text typed
// in the speed field, through a window that records every request.
//
// Properties: the press ends in exactly one of
// - all three result fields written, in the order Edit2, Edit3, Edit4, each
//   once, and no warning; ReadNumber reads the text with code 0;
// - exactly one warning and no field written: the empty-field warning
//   exactly when the text is empty, else the malformed-text warning, and
//   then ReadNumber gives a non-zero code;
// - EOverflow with no warning and the fields written in order as a prefix:
//   none, Edit2 only, or Edit2 and Edit3 (never Edit3 without Edit2, never
//   all three).
// Every text written has the shape WriteFixed gives with 2 decimals: the
// fixed form, or the 10-character scientific form. And the press does
// exactly what the steps of the calculation, followed here on their own,
// do: the same warning or texts, and the overflow at the same step.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "NumberText.h"
#include "SixByteReal.h"
#include "WindEnergy.h"

namespace {

using eolica::fuzz::Fail;

// A window whose result fields start with marker texts and which records
// every field written and every warning shown, in order.
class RecordingWindow : public eolica::CalculatorWindow {
public:
    explicit RecordingWindow(std::string speed) : speed_(std::move(speed)) {}

    std::string Edit1Text() override { return speed_; }
    void ShowWarning(const std::string& message) override { events.push_back("warning: " + message); }
    void SetEdit2Text(const std::string& text) override { Set(2, edit2, text); }
    void SetEdit3Text(const std::string& text) override { Set(3, edit3, text); }
    void SetEdit4Text(const std::string& text) override { Set(4, edit4, text); }

    std::vector<std::string> events;
    std::vector<int> written;  // the fields written, in order
    std::string edit2 = "<Edit2 untouched>", edit3 = "<Edit3 untouched>", edit4 = "<Edit4 untouched>";

private:
    void Set(int field, std::string& into, const std::string& text) {
        events.push_back("Edit" + std::to_string(field) + ": " + text);
        written.push_back(field);
        into = text;
        if (!eolica::fuzz::HasFixedShape(text, 2) && !eolica::fuzz::HasScientificShape(text)) {
            Fail("every text written has the shape WriteFixed gives with 2 decimals",
                 "Edit" + std::to_string(field) + " set to \"" + eolica::fuzz::Escaped(text) + "\"");
        }
    }

    std::string speed_;
};

std::string EventLog(const std::vector<std::string>& events, bool overflow) {
    std::string log;
    for (const auto& e : events) log += "[" + eolica::fuzz::Escaped(e) + "] ";
    return log + (overflow ? "then EOverflow" : "then returned");
}

std::string Log(const RecordingWindow& w, bool overflow) {
    return EventLog(w.events, overflow) + "; fields now \"" + w.edit2 + "\", \"" + w.edit3 + "\", \"" + w.edit4 + "\"";
}

// What a press should do, step by step: the events the window would
// record, and whether it ends in the overflow.
std::vector<std::string> ExpectedEvents(const std::string& text, bool& overflow) {
    using eolica::Extended;
    std::vector<std::string> events;
    overflow = false;
    if (text.empty()) return {"warning: " + std::string(eolica::kWarningEmpty)};
    try {
        const eolica::ReadResult read = eolica::ReadNumber(text);
        eolica::SixByteReal speed = eolica::FromExtended(read.value);  // stored before the code is looked at
        if (read.code != 0) return {"warning: " + std::string(eolica::kWarningMalformed)};
        speed = eolica::FromExtended(eolica::Multiply(eolica::ToExtended(speed), eolica::SpeedToMetresPerSecond));
        const Extended s = eolica::ToExtended(speed);
        const Extended t = eolica::Multiply(s, s);
        const Extended u = eolica::Multiply(s, t);
        eolica::SixByteReal result = eolica::FromExtended(eolica::Multiply(u, eolica::PowerCoefficient));
        events.push_back("Edit2: " + eolica::WriteFixed(eolica::ToExtended(result), 2));
        result = eolica::FromExtended(eolica::Multiply(eolica::ToExtended(result), Extended::FromUnsigned(24)));
        events.push_back("Edit3: " + eolica::WriteFixed(eolica::ToExtended(result), 2));
        result = eolica::FromExtended(eolica::Multiply(eolica::ToExtended(result), Extended::FromUnsigned(365)));
        events.push_back("Edit4: " + eolica::WriteFixed(eolica::ToExtended(result), 2));
    } catch (const eolica::EOverflow&) {
        overflow = true;
    }
    return events;
}

// The outcome's structure, whatever the values.
void CheckStructure(const std::string& text, const RecordingWindow& window, bool overflow) {
    const std::size_t warnings = window.events.size() - window.written.size();
    for (std::size_t i = 0; i < window.written.size(); ++i) {
        if (i >= 3 || window.written[i] != static_cast<int>(i) + 2) {
            Fail("fields are written in the order Edit2, Edit3, Edit4, each once", Log(window, overflow));
        }
    }

    if (overflow) {
        if (warnings != 0 || window.written.size() == 3) {
            Fail("an overflow leaves no warning and at most Edit2 and Edit3 written", Log(window, overflow));
        }
        return;
    }
    if (warnings == 0) {
        if (window.written.size() != 3) Fail("a press without warning writes all three fields", Log(window, overflow));
        if (eolica::ReadNumber(text).code != 0) {
            Fail("a press that writes the results had a well-formed text", Log(window, overflow));
        }
        return;
    }
    if (warnings != 1 || !window.written.empty()) {
        Fail("a warning comes alone, with no field written", Log(window, overflow));
    }
    const std::string expected(text.empty() ? eolica::kWarningEmpty : eolica::kWarningMalformed);
    if (window.events[0] != "warning: " + expected) {
        Fail("the empty-field warning exactly for an empty text, else the malformed-text one",
             Log(window, overflow));
    }
    if (!text.empty() && eolica::ReadNumber(text).code == 0) {
        Fail("the malformed-text warning only when ReadNumber gives a non-zero code", Log(window, overflow));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eolica::fuzz::BeginInput(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    RecordingWindow window(text);
    bool overflow = false;
    try {
        eolica::Button1Click(window);
    } catch (const eolica::EOverflow&) {
        overflow = true;
    }

    CheckStructure(text, window, overflow);
    bool expectedOverflow = false;
    const std::vector<std::string> expected = ExpectedEvents(text, expectedOverflow);
    if (window.events != expected || overflow != expectedOverflow) {
        Fail("the press does what the steps of the calculation do",
             "got " + Log(window, overflow) + "; expected " + EventLog(expected, expectedOverflow));
    }
    return 0;
}
