// SPDX-License-Identifier: MIT
// The calculator window's form, described once for every front end: the
// window's settings, its nine controls (name, kind, rectangle, caption, tab
// order), the texts of its boxes, and the rules that follow the font's text
// height, name the application and word the error report. Standard C++
// only: each front end turns this description into its own toolkit's
// controls, and its tests compare what it built with it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eolica {

/// The kind of a control: a static caption, a single-line edit field or a
/// push button.
enum class ControlKind { kLabel, kEdit, kButton };

/// A rectangle in client pixels of the form at its design density.
struct FormRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const FormRect&, const FormRect&) = default;
};

/// One control of the form. The caption is Windows-1252 ("à" is the byte
/// E0); a field's caption is its initial text, empty for every field. The
/// tab order is absent for labels, which take no part in it.
struct FormControl {
    std::string_view name;
    ControlKind kind;
    FormRect rect;
    std::string_view caption;
    std::optional<int> tabOrder;
};

/// The window's caption (Windows-1252).
inline constexpr std::string_view kFormCaption = "calcolo energia eolica";
/// The object name of the window.
inline constexpr std::string_view kFormName = "Form1";
/// Where the window's frame opens, in screen pixels; never scaled.
inline constexpr int kFormLeft = 326;
inline constexpr int kFormTop = 212;
/// The client area at the design density.
inline constexpr int kClientWidth = 300;
inline constexpr int kClientHeight = 132;

/// The window's font: family, and pixel height of its em at the design
/// density (a font height of -11).
inline constexpr std::string_view kFontFamily = "MS Sans Serif";
/// The density the form was laid out for, in logical dots per inch, and the
/// window font's pixel size there.
inline constexpr int kDesignDensity = 96;
inline constexpr int kDesignFontPixelSize = 11;
/// The stand-ins for the window's font where the system lacks it, in order
/// of likeness: each has the widths of the font's outline form.
inline constexpr std::array<std::string_view, 3> kStandInFontFamilies = {"Liberation Sans", "Arimo", "Arial"};
/// Height in pixels of the text "0" in the font the form was laid out for.
inline constexpr int kDesignTextHeight = 13;

/// The caption of the warning boxes.
inline constexpr std::string_view kWarningCaption = "Warning";
/// The application's name: the error box's caption where no program file
/// gives the application its title (ApplicationTitle), as on the page.
inline constexpr std::string_view kApplicationName = "eolica";

/// The nine controls. The windows create them in reading order
/// (ReadingOrder), not in the table's; Tab and Shift+Tab move round the
/// controls with a tab order, in that order (TabStops): Edit1, Edit2,
/// Button1, Edit3, Edit4.
inline constexpr std::array<FormControl, 9> kFormControls{{
    {"Label1", ControlKind::kLabel, {88, 8, 68, 13}, "velocit\xE0(km/h)", std::nullopt},
    {"Label2", ControlKind::kLabel, {88, 56, 58, 13}, "potenza(kw)", std::nullopt},
    {"Label3", ControlKind::kLabel, {184, 8, 105, 13}, "energia 1 giorno(kwh) ", std::nullopt},
    {"Label4", ControlKind::kLabel, {184, 56, 97, 13}, "energia 1 anno(kwh)", std::nullopt},
    {"Edit1", ControlKind::kEdit, {88, 24, 65, 21}, "", 0},
    {"Edit2", ControlKind::kEdit, {88, 72, 65, 21}, "", 1},
    {"Button1", ControlKind::kButton, {8, 40, 75, 25}, "calcola", 2},
    {"Edit3", ControlKind::kEdit, {184, 24, 65, 21}, "", 3},
    {"Edit4", ControlKind::kEdit, {184, 72, 65, 21}, "", 4},
}};

/// The control named name, or nullptr.
/// Example: FindFormControl("Button1")->rect is {8, 40, 75, 25};
/// FindFormControl("Edit9") is nullptr.
constexpr const FormControl* FindFormControl(std::string_view name) {
    for (const FormControl& control : kFormControls) {
        if (control.name == name) return &control;
    }
    return nullptr;
}

/// The field a label captions (Label1 → Edit1 … Label4 → Edit4), or an
/// empty view for a control that is not a label.
/// Example: CaptionedField("Label3") is "Edit3"; CaptionedField("Edit1") is "".
constexpr std::string_view CaptionedField(std::string_view label) {
    if (label == "Label1") return "Edit1";
    if (label == "Label2") return "Edit2";
    if (label == "Label3") return "Edit3";
    if (label == "Label4") return "Edit4";
    return {};
}

/// The controls that take the focus, in their tab order.
/// Example: Edit1, Edit2, Button1, Edit3, Edit4.
std::vector<const FormControl*> TabStops();

/// The controls in reading order, which is also the order the windows
/// create them in: the tab stops in tab order, each after the labels that
/// caption it, then the other controls in the table's order. A screen
/// reader takes them in this order, and names a field after the label just
/// before it. Example: Label1, Edit1, Label2, Edit2, Button1, Label3,
/// Edit3, Label4, Edit4.
std::vector<const FormControl*> ReadingOrder();

/// A design length (position or size in client pixels) for a font whose
/// text "0" is textHeight pixels high: length × textHeight / 13, rounded to
/// the nearest integer (there are no ties: the divisor is odd). The product
/// is formed in 64 bits; the result must fit an int.
///
/// Example: ScaleToTextHeight(300, 16) is 369, ScaleToTextHeight(21, 14)
/// is 23, and any length with textHeight 13 stays as it is.
int ScaleToTextHeight(int length, int textHeight);

/// Each of the rectangle's four numbers scaled with ScaleToTextHeight.
/// Example: ScaleToTextHeight(FormRect{88, 24, 65, 21}, 16) is
/// {108, 30, 80, 26}.
FormRect ScaleToTextHeight(const FormRect& rect, int textHeight);

/// Pixel size of the window's font on a screen of the given density (logical
/// dots per inch): the design size 11 at 96 dots per inch scaled by
/// density / 96, rounded to the nearest integer, halves upwards. The density
/// must be positive.
///
/// Example: ScaledFontPixelSize(96) is 11, (120) is 14 (13.75), (144) is 17
/// (16.5) and (192) is 22.
int ScaledFontPixelSize(int density);

/// The application's title for the program file programFile (Unicode code
/// points): its name after the last of the separators, cut before its
/// first ".", every character after the first turned by toLower, at most
/// 255 characters. Each front end passes its system's separators and its
/// toolkit's lower-case mapping.
///
/// Example: ApplicationTitle(U"C:\\Programmi\\EOLICA.exe", U"\\/", lower)
/// gives U"Eolica"; U"/x/.hidden" with U"/" gives an empty title.
std::u32string ApplicationTitle(std::u32string_view programFile, std::u32string_view separators,
                                char32_t (*toLower)(char32_t));

/// The text of the error report for an error's message (8-bit Windows-1252
/// bytes): the message with a full stop appended when its last byte,
/// unsigned, is greater than "."; an empty message stays empty.
///
/// Example: "Floating point overflow" gives "Floating point overflow.";
/// "Done." and "Stop!" stay as they are ("!" is 21 hex, "." 2E hex).
std::string ErrorReportText(std::string_view message);

/// A Windows-1252 text as a JSON string (UTF-8, in double quotes): the
/// quote and the backslash escaped, control characters as \u00XX.
///
/// Example: JsonString("velocit\xE0") is "\"velocità\"" (UTF-8);
/// JsonString("a\"b") is "\"a\\\"b\"".
std::string JsonString(std::string_view cp1252);

/// The whole description as JSON (UTF-8), for the front ends' tests that
/// are not written in C++: {"name", "caption", "left", "top",
/// "clientWidth", "clientHeight", "font": {"family", "pixelSize",
/// "textHeight", "density"}, "warningCaption", "controls": [{"name",
/// "kind" ("label", "edit" or "button"), "left", "top", "width",
/// "height", "caption", "tabOrder" (null for labels)}...]}.
///
/// Example: FormDescriptionJson() starts with {"name": "Form1", and its
/// first control is {"name": "Label1", "kind": "label", "left": 88, ...}.
std::string FormDescriptionJson();

}  // namespace eolica
