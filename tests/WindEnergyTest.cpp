// One press of "calcola" through a window that records what the calculation
// asks of it: results, warnings with nothing written, and the overflow at
// each step with exactly the fields written before it.
#include "WindEnergy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eolica {
namespace {

// A window whose result fields start with marker texts, so that a field the
// calculation did not write is told apart from one it wrote.
class RecordingWindow : public CalculatorWindow {
public:
    explicit RecordingWindow(std::string speed) : speed_(std::move(speed)) {}

    std::string Edit1Text() override { return speed_; }
    void ShowWarning(const std::string& message) override { warnings.push_back(message); }
    void SetEdit2Text(const std::string& text) override { edit2 = text; }
    void SetEdit3Text(const std::string& text) override { edit3 = text; }
    void SetEdit4Text(const std::string& text) override { edit4 = text; }

    std::vector<std::string> warnings;
    std::string edit2 = "old 2", edit3 = "old 3", edit4 = "old 4";

private:
    std::string speed_;
};

struct PressCase {
    std::string speed;
    std::string edit2, edit3, edit4;
};

TEST(Button1Click, WritesPowerAndEnergies) {
    const PressCase cases[] = {
        {"36", "0.50", "12.00", "4380.00"},
        {"72", "4.00", "96.00", "35040.00"},
        {"10", "0.01", "0.26", "93.88"},
        {" 10", "0.01", "0.26", "93.88"},
        {"100", "10.72", "257.20", "93878.60"},
        {"1e2", "10.72", "257.20", "93878.60"},
        {"12.", "0.02", "0.44", "162.22"},
        {"0", "0.00", "0.00", "0.00"},
        {"-0", "0.00", "0.00", "0.00"},
        {".", "0.00", "0.00", "0.00"},
        {"-10", "-0.01", "-0.26", "-93.88"},
        {"-1", "-0.00", "-0.00", "-0.09"},
        {"1e-39", "0.00", "0.00", "0.00"},  // below the storage range: zero
        {"0e5119", "0.00", "0.00", "0.00"},
        {"3.6", "0.00", "0.01", "4.38"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed [" + c.speed + "]");
        RecordingWindow window(c.speed);
        Button1Click(window);
        EXPECT_TRUE(window.warnings.empty());
        EXPECT_EQ(c.edit2, window.edit2);
        EXPECT_EQ(c.edit3, window.edit3);
        EXPECT_EQ(c.edit4, window.edit4);
    }
}

TEST(Button1Click, WarnsAndWritesNothingForBadText) {
    const struct {
        std::string speed;
        std::string_view warning;
    } cases[] = {
        {"", kWarningEmpty},
        {"10 ", kWarningMalformed},
        {"7,5", kWarningMalformed},
        {"abc", kWarningMalformed},
        {"-", kWarningMalformed},
        {" ", kWarningMalformed},
        {"5e", kWarningMalformed},
        // 38 zeros: the partial value 10^38 still fits the storage format.
        {"1" + std::string(38, '0') + "x", kWarningMalformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed [" + c.speed + "]");
        RecordingWindow window(c.speed);
        Button1Click(window);
        ASSERT_EQ(1u, window.warnings.size());
        EXPECT_EQ(c.warning, window.warnings[0]);
        EXPECT_EQ("old 2", window.edit2);
        EXPECT_EQ("old 3", window.edit3);
        EXPECT_EQ("old 4", window.edit4);
    }
}

TEST(Button1Click, WarningTextsAreInTheEightBitCodePage) {
    EXPECT_EQ(std::string("Inserire la velocit\xE0 del vento in km/h"), kWarningEmpty);
    EXPECT_EQ(std::string("Inserire in modo corretto la velocit\xE0 del vento in km/h"), kWarningMalformed);
}

TEST(Button1Click, OverflowLeavesExactlyTheFieldsWrittenBeforeIt) {
    const PressCase cases[] = {
        // The speed itself does not fit the storage format.
        {"1e39", "old 2", "old 3", "old 4"},
        {"0e5120", "old 2", "old 3", "old 4"},
        {"1e5000", "old 2", "old 3", "old 4"},
        // A malformed text whose digits alone do not fit: the error wins.
        {"1" + std::string(39, '0') + "x", "old 2", "old 3", "old 4"},
        {std::string(6000, '9') + ",", "old 2", "old 3", "old 4"},
        // The power overflows.
        {"1e20", "old 2", "old 3", "old 4"},
        // The daily energy overflows: the power is written.
        {"7.5e13", " 4.5E+0036", " 1.1E+0038", "old 4"},
        {"-7.5e13", "-4.5E+0036", "-1.1E+0038", "old 4"},
        // The yearly energy overflows.
        {"4.5e13", "976562499999617872000000000000000000.00", " 2.3E+0037", "old 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed [" + c.speed.substr(0, 50) + "]");
        RecordingWindow window(c.speed);
        EXPECT_THROW(Button1Click(window), EOverflow);
        EXPECT_TRUE(window.warnings.empty());
        EXPECT_EQ(c.edit2, window.edit2);
        EXPECT_EQ(c.edit3, window.edit3);
        EXPECT_EQ(c.edit4, window.edit4);
    }
}

}  // namespace
}  // namespace eolica
