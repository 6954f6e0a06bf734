// SPDX-License-Identifier: MIT
#include "FormTable.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "CodePage.h"

namespace eolica {

// Derives control orders, scaled sizes, message texts and a JSON export from the form's constants
// and control table. Nothing here keeps state, so calls may come in any order. TabStops and
// ReadingOrder return pointers into kFormControls itself, which lives as long as the program, so
// callers may keep them but do not own them. ReadingOrder builds on TabStops, and
// FormDescriptionJson sends its Windows-1252 texts through JsonString.
std::vector<const FormControl*> TabStops() {
    std::vector<const FormControl*> stops;
    for (const FormControl& control : kFormControls) {
        // This tests whether a tab order is present, not its value, so Edit1 with tab order 0 is
        // kept. It also makes the dereferences in the sort below valid.
        if (control.tabOrder) stops.push_back(&control);
    }
    std::sort(stops.begin(), stops.end(),
              [](const FormControl* a, const FormControl* b) { return *a->tabOrder < *b->tabOrder; });
    return stops;
}

std::vector<const FormControl*> ReadingOrder() {
    std::vector<const FormControl*> order;
    for (const FormControl* stop : TabStops()) {
        for (const FormControl& label : kFormControls) {
            // CaptionedField gives an empty view for anything but a label, and no stop has an
            // empty name, so only labels can match here.
            if (CaptionedField(label.name) == stop->name) order.push_back(&label);
        }
        order.push_back(stop);
    }
    for (const FormControl& control : kFormControls) {
        // Catches controls that are neither a stop nor the label of one. With the present table it
        // adds nothing: five stops and four labels already make nine.
        if (std::find(order.begin(), order.end(), &control) == order.end()) order.push_back(&control);
    }
    return order;
}

int ScaleToTextHeight(int length, int textHeight) {
    const std::int64_t product = std::int64_t{length} * textHeight;
    // Round half away from zero: floor((2p + 13) / 26) for p >= 0, mirrored
    // for p < 0. With an odd divisor no product lies exactly halfway.
    const std::int64_t magnitude = product < 0 ? -product : product;
    // Integer division truncates towards zero, so the rounding is done on the magnitude and the
    // sign put back afterwards. Example: 21 at text height 14 gives 294, then (588 + 13) / 26 =
    // 23; -21 gives -23.
    const std::int64_t rounded = (2 * magnitude + kDesignTextHeight) / (2 * kDesignTextHeight);
    return static_cast<int>(product < 0 ? -rounded : rounded);
}

FormRect ScaleToTextHeight(const FormRect& rect, int textHeight) {
    // Width and height are scaled on their own, not taken from scaled edges, so a right edge can
    // differ by a pixel from its own scaling. Example: left 184 and width 105 at height 16 give
    // 226 + 129 = 355, while 289 scales to 356.
    return {ScaleToTextHeight(rect.left, textHeight), ScaleToTextHeight(rect.top, textHeight),
            ScaleToTextHeight(rect.width, textHeight), ScaleToTextHeight(rect.height, textHeight)};
}

int ScaledFontPixelSize(int density) {
    const std::int64_t product = std::int64_t{kDesignFontPixelSize} * density;
    // The divisor is even here, so exact halves occur and go up: at density 144, (2 * 1584 + 96) /
    // 192 = 17 for 16.5.
    return static_cast<int>((2 * product + kDesignDensity) / (2 * kDesignDensity));
}

std::u32string ApplicationTitle(std::u32string_view programFile, std::u32string_view separators,
                                char32_t (*toLower)(char32_t)) {
    constexpr std::size_t kMaxTitleLength = 255;
    const std::size_t slash = programFile.find_last_of(separators);
    std::u32string_view name =
        slash == std::u32string_view::npos ? programFile : programFile.substr(slash + 1);
    // The folder must be gone before this cut, or a dot in its name would end the title early:
    // "/v1.2/app" has to give "app". Without a dot, find returns npos and the whole name stays.
    name = name.substr(0, name.find(U'.'));
    name = name.substr(0, kMaxTitleLength);
    std::u32string title;
    title.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The first character is copied unchanged, not raised to upper case, so "eolica" keeps its
        // small initial.
        title += i == 0 ? name[i] : toLower(name[i]);
    }
    return title;
}

std::string ErrorReportText(std::string_view message) {
    std::string text(message);
    // The empty test must come first, since back() needs a last character. The unsigned casts make
    // accented letters count as greater than ".": "à" is E0 and gets a full stop, where a signed
    // char would be negative.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

std::string JsonString(std::string_view cp1252) {
    std::string out = "\"";
    // Escaping works on the UTF-8 bytes after conversion. The bytes of a multi-byte character are
    // all 80 hex or above, so they match neither the quote, the backslash nor the control range
    // and pass through whole.
    for (const char c : Cp1252ToUtf8(cp1252)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

// The names go into the JSON without JsonString, so they must hold nothing that needs escaping. A
// new kind needs its own case here, or it is written as an empty string.
std::string_view KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::kLabel: return "label";
        case ControlKind::kEdit: return "edit";
        case ControlKind::kButton: return "button";
    }
    return "";
}

}  // namespace

std::string FormDescriptionJson() {
    std::string json = "{\"name\": " + JsonString(kFormName) +
                       ", \"caption\": " + JsonString(kFormCaption) +
                       ", \"left\": " + std::to_string(kFormLeft) +
                       ", \"top\": " + std::to_string(kFormTop) +
                       ", \"clientWidth\": " + std::to_string(kClientWidth) +
                       ", \"clientHeight\": " + std::to_string(kClientHeight) +
                       ", \"font\": {\"family\": " + JsonString(kFontFamily) +
                       ", \"pixelSize\": " + std::to_string(kDesignFontPixelSize) +
                       ", \"textHeight\": " + std::to_string(kDesignTextHeight) +
                       ", \"density\": " + std::to_string(kDesignDensity) +
                       "}, \"warningCaption\": " + JsonString(kWarningCaption) +
                       ", \"controls\": [";
    bool first = true;
    for (const FormControl& control : kFormControls) {
        // The separator goes before each control instead of after it, so no comma trails the last
        // one, which JSON would reject.
        json += first ? "\n" : ",\n";
        first = false;
        json += "  {\"name\": " + JsonString(control.name) +
                ", \"kind\": \"" + std::string(KindName(control.kind)) +
                "\", \"left\": " + std::to_string(control.rect.left) +
                ", \"top\": " + std::to_string(control.rect.top) +
                ", \"width\": " + std::to_string(control.rect.width) +
                ", \"height\": " + std::to_string(control.rect.height) +
                ", \"caption\": " + JsonString(control.caption) + ", \"tabOrder\": " +
                (control.tabOrder ? std::to_string(*control.tabOrder) : std::string("null")) + "}";
    }
    return json + "\n]}\n";
}

}  // namespace eolica
