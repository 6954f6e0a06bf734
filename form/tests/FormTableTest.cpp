// SPDX-License-Identifier: MIT
// The form's description and its rules: the control table's consistency,
// scaling of design lengths and of the font size, the application title,
// the text of the error report and the JSON export.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FormTable.h"

namespace eolica {
namespace {

TEST(FormTable, TabOrderVisitsEveryFieldAndTheButtonOnce) {
    std::set<int> orders;
    std::string sequence;
    // Going through the whole table once per order gives the names in tab order, whatever the
    // table's own order. A label's empty tabOrder equals no number, so labels drop out. Two
    // controls sharing an order would both be appended and a skipped order would leave a name out,
    // so the one comparison below catches either.
    for (int order = 0; order < 5; ++order) {
        for (const FormControl& control : kFormControls) {
            if (control.tabOrder == order) {
                sequence += std::string(control.name) + " ";
            }
        }
    }
    EXPECT_EQ(sequence, "Edit1 Edit2 Button1 Edit3 Edit4 ");
    // Comparing the two conditions for equality checks both directions: a label with a tab order
    // fails, and so does a field or button without one.
    for (const FormControl& control : kFormControls) {
        EXPECT_EQ(control.tabOrder.has_value(), control.kind != ControlKind::kLabel) << control.name;
    }
}

// The names of the controls, separated by blanks.
std::string Names(const std::vector<const FormControl*>& controls) {
    // Every name is followed by a blank, the last one too, so the expected strings end in a blank.
    // The pointers are dereferenced unchecked and must not be null.
    std::string names;
    for (const FormControl* control : controls) names += std::string(control->name) + " ";
    return names;
}

// The order the windows create their controls in and a screen reader
// reads them: each field right after its caption, the button between the
// two columns.
TEST(FormTable, TabStopsAndReadingOrderFollowTheTabOrder) {
    EXPECT_EQ(Names(TabStops()), "Edit1 Edit2 Button1 Edit3 Edit4 ");
    EXPECT_EQ(Names(ReadingOrder()), "Label1 Edit1 Label2 Edit2 Button1 Label3 Edit3 Label4 Edit4 ");
}

TEST(FormTable, EveryControlLiesInsideTheClientArea) {
    for (const FormControl& control : kFormControls) {
        EXPECT_GE(control.rect.left, 0) << control.name;
        EXPECT_GE(control.rect.top, 0) << control.name;
        // The right and bottom edges may coincide with the client area's edge, hence less or
        // equal. Edit4, for instance, ends at 184 + 65 = 249 of 300.
        EXPECT_LE(control.rect.left + control.rect.width, kClientWidth) << control.name;
        EXPECT_LE(control.rect.top + control.rect.height, kClientHeight) << control.name;
    }
}

TEST(FormTable, EachCaptionSitsJustAboveItsField) {
    for (const FormControl& control : kFormControls) {
        if (control.kind != ControlKind::kLabel) continue;
        const FormControl* field = FindFormControl(CaptionedField(control.name));
        // The assertion stops the test here, because the next lines dereference the field.
        ASSERT_NE(field, nullptr) << control.name;
        EXPECT_EQ(field->kind, ControlKind::kEdit);
        EXPECT_EQ(control.rect.left, field->rect.left) << control.name;
        // The gap between caption and field is 3 design pixels: Label1 ends at 8 + 13 = 21 and
        // Edit1 starts at 24.
        EXPECT_EQ(control.rect.top + control.rect.height + 3, field->rect.top) << control.name;
    }
    // A control that is no label captions nothing and gives an empty name; an unknown name gives a
    // null pointer.
    EXPECT_EQ(CaptionedField("Edit1"), "");
    EXPECT_EQ(FindFormControl("Edit9"), nullptr);
}

struct ScaleCase {
    int length;
    int textHeight;
    int expected;
};

// Expected values: length × height / 13 worked out by hand.
TEST(ScaleToTextHeight, RoundsToTheNearestPixel) {
    // 75 at height 10 is 57.69 and gives 58; -8 at 14 is -8.62 and gives -9. Thirteen is odd, so
    // no quotient falls exactly on a half. In the last case the product, 26000000000, exceeds 32
    // bits although the result fits, so the multiplication needs a wider type.
    const ScaleCase cases[] = {
        {300, 13, 300}, {0, 13, 0},     {300, 16, 369}, {132, 16, 162},  {8, 14, 9},
        {21, 14, 23},   {65, 25, 125},  {13, 12, 12},   {6, 12, 6},      {1, 6, 0},
        {1, 7, 1},      {75, 10, 58},   {184, 11, 156}, {97, 25, 187},   {-8, 14, -9},
        {-1, 6, 0},     {1000000000, 26, 2000000000},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(ScaleToTextHeight(c.length, c.textHeight), c.expected)
            << c.length << " at text height " << c.textHeight;
    }
    // Each of the four numbers is scaled by itself: the height 21 becomes 25.85, so 26. Scaling
    // the bottom edge instead, 45 to 55, and subtracting the top, 30, would give 25.
    EXPECT_EQ(ScaleToTextHeight(FormRect{88, 24, 65, 21}, 16), (FormRect{108, 30, 80, 26}));
}

// Density 144 is the one tie here: 11 × 144 / 96 = 16.5 gives 17.
TEST(ScaledFontPixelSize, ElevenAtNinetySixHalvesUp) {
    // 11 × density / 96 worked out by hand.
    const std::pair<int, int> cases[] = {{96, 11},  {100, 11}, {120, 14}, {144, 17},
                                         {192, 22}, {72, 8},   {288, 33}};
    for (const auto& [density, expected] : cases) {
        EXPECT_EQ(ScaledFontPixelSize(density), expected) << density;
    }
}

char32_t AsciiLower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

TEST(ApplicationTitle, NameWithoutFolderCutAtTheFirstFullStopInLowerCase) {
    // The folder goes first, up to the last of any of the separators, so full stops in folder
    // names don't cut the title. The first character keeps its case and only the rest is lowered.
    // A backslash not listed as a separator is an ordinary character.
    const struct {
        std::u32string_view file;
        std::u32string_view separators;
        std::u32string_view expected;
    } cases[] = {
        {U"/usr/local/bin/eolica", U"/", U"eolica"},
        {U"/opt/EOLICA", U"/", U"Eolica"},
        {U"/opt/eOLICA", U"/", U"eolica"},
        {U"/home/u/Calcolo.Eolico.bin", U"/", U"Calcolo"},
        {U"/a.b/c.d/Prog", U"/", U"Prog"},
        {U"Vento.x", U"/", U"Vento"},
        {U"/x/.Hidden", U"/", U""},
        {U"C:\\Program Files\\Eolica\\EOLICA.EXE", U"\\/", U"Eolica"},
        {U"C:/mixed\\dir.x/Eolica_Calcola.Tests.exe", U"\\/", U"Eolica_calcola"},
        {U"C:\\x\\A.b", U"/", U"C:\\x\\a"},
        {U"", U"/", U""},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ApplicationTitle(c.file, c.separators, AsciiLower) == c.expected);
    }
}

TEST(ApplicationTitle, KeepsAtMost255Characters) {
    const std::u32string title =
        ApplicationTitle(U"/x/" + std::u32string(300, U'Q'), U"/", AsciiLower);
    EXPECT_TRUE(title == U"Q" + std::u32string(254, U'q'));
    // This letter lies beyond U+FFFF, so the limit is shown to count code points, not UTF-16 units
    // or bytes.
    const std::u32string wide(300, U'\U0001D400');
    EXPECT_TRUE(ApplicationTitle(U"/x/" + wide, U"/", AsciiLower) == wide.substr(0, 255));
}

TEST(ErrorReportText, AppendsAFullStopAfterAGreaterLastByte) {
    // The last byte is compared with '.', 2E: only a greater one gets the full stop. E0 would be
    // negative as a signed char and miss it. An empty message has no last byte and stays empty.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"Done.", "Done."},
        {"Why?", "Why?."},          // '?' is 3F
        {"Stop!", "Stop!"},         // '!' is 21
        {"a-", "a-"},               // '-' is 2D
        {"a/", "a/."},              // '/' is 2F
        {"a ", "a "},
        {"1", "1."},
        {"velocit\xE0", "velocit\xE0."},  // compared unsigned
        {"", ""},
    };
    for (const auto& [message, expected] : cases) {
        EXPECT_EQ(ErrorReportText(message), expected) << message;
    }
}

TEST(FormDescriptionJson, CarriesTheTableInUtf8) {
    const std::string json = FormDescriptionJson();
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(json.rfind("{\"name\": \"Form1\", \"caption\": \"calcolo energia eolica\", "
                         "\"left\": 326, \"top\": 212, \"clientWidth\": 300, \"clientHeight\": 132",
                         0),
              0u);
    EXPECT_NE(json.find("{\"name\": \"Label1\", \"kind\": \"label\", \"left\": 88, \"top\": 8, "
                        "\"width\": 68, \"height\": 13, \"caption\": \"velocit\xC3\xA0(km/h)\", "
                        "\"tabOrder\": null}"),
              std::string::npos);
    EXPECT_NE(json.find("{\"name\": \"Button1\", \"kind\": \"button\", \"left\": 8, \"top\": 40, "
                        "\"width\": 75, \"height\": 25, \"caption\": \"calcola\", \"tabOrder\": 2}"),
              std::string::npos);
    // The caption's trailing blank must survive the export.
    EXPECT_NE(json.find("\"caption\": \"energia 1 giorno(kwh) \""), std::string::npos);
}

}  // namespace
}  // namespace eolica
