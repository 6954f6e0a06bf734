// SPDX-License-Identifier: MIT
// eolica-form-page: writes the page's share of the form's description on
// standard output, for the build of the site, and a line end after it. The page and its style sheet
// name what they need with a placeholder; this tool fills each one from the
// form's table, so that a rectangle, a caption or a tab position is written
// only there.
//   eolica-form-page name      the window's object name (its element's id)
//   eolica-form-page caption   the window's caption, as HTML text
//   eolica-form-page warning   the warning boxes' caption, as HTML text
//   eolica-form-page application  the error box's caption, as HTML text
//   eolica-form-page errors    the error box's texts as JSON, each
//                              {"text", "lang"} with the form's error-text
//                              rule applied: each outcome's error under the
//                              outcome's word, and the page's own errors
//                              ("loading", "memory")
//   eolica-form-page title     the window's caption as a JSON string
//   eolica-form-page controls  the controls' markup
//   eolica-form-page style     the style sheet's rules of the form: the
//                              client size, the font, each control's
//                              rectangle in design pixels (--x, --y, --w,
//                              --h)
#include <cstdio>
#include <string>
#include <string_view>

#include "CodePage.h"
#include "FormTable.h"
#include "Vocabulary.h"

namespace {

using eolica::ControlKind;
using eolica::FormControl;

// Windows-1252 text as HTML text or an attribute's value (UTF-8).
std::string Html(std::string_view cp1252) {
    std::string out;
    for (const char c : eolica::Cp1252ToUtf8(cp1252)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Windows-1252 text inside a CSS string in double quotes (UTF-8).
std::string Css(std::string_view cp1252) {
    std::string out;
    for (const char c : eolica::Cp1252ToUtf8(cp1252)) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '<') {
            out += "\\3c ";
        } else {
            out += c;
        }
    }
    return out;
}

// One control's element. A label names the field it captions; its caption
// is held by an inner box that the page measures, to see whether the text
// fits the window. Each control that takes the focus says its tab position;
// the first of them takes the focus when the page opens.
std::string Markup(const FormControl& control) {
    const std::string id(control.name);
    const std::string tab =
        control.tabOrder ? " data-tab-order=\"" + std::to_string(*control.tabOrder) + "\"" : "";
    switch (control.kind) {
        case ControlKind::kLabel:
            return "<label class=\"label\" id=\"" + id + "\" for=\"" +
                   std::string(eolica::CaptionedField(control.name)) + "\"><span>" +
                   Html(control.caption) + "</span></label>";
        case ControlKind::kEdit:
            return "<input class=\"edit\" id=\"" + id +
                   "\" type=\"text\" inputmode=\"text\" autocapitalize=\"off\" autocomplete=\"off\" "
                   "spellcheck=\"false\"" +
                   (control.caption.empty() ? "" : " value=\"" + Html(control.caption) + "\"") + tab +
                   (control.tabOrder == 0 ? " autofocus" : "") + ">";
        case ControlKind::kButton:
            return "<button class=\"button\" id=\"" + id + "\" type=\"button\"" + tab +
                   (control.tabOrder == 0 ? " autofocus" : "") + ">" + Html(control.caption) + "</button>";
    }
    return {};
}

// The controls' markup in reading order (ReadingOrder). The window draws
// each at its rectangle whatever the order; a screen reader and a window
// too narrow for its texts take them in this order.
std::string Controls() {
    std::string out;
    for (const FormControl* control : eolica::ReadingOrder()) {
        out += (out.empty() ? "" : "\n") + Markup(*control);
    }
    return out;
}

// The page's own errors: the calculation could not be loaded (Italian, as
// the page's texts), or ran out of memory (English, as the arithmetic's).
struct PageError {
    std::string_view key, message, lang;
};
constexpr PageError kPageErrors[] = {
    {"loading", "Impossibile caricare il calcolo", "it"},
    {"memory", "Out of memory", "en"},
};

std::string Errors() {
    std::string out;
    auto add = [&out](std::string_view key, std::string_view message, std::string_view lang) {
        out += (out.empty() ? "{" : ", ") + eolica::JsonString(key) + ": {\"text\": " +
               eolica::JsonString(eolica::ErrorReportText(message)) + ", \"lang\": " + eolica::JsonString(lang) + "}";
    };
    for (const eolica::OutcomeEntry& outcome : eolica::kOutcomeTable) {
        if (outcome.box == eolica::OutcomeBox::kError) add(outcome.word, outcome.message, "en");
    }
    for (const PageError& error : kPageErrors) add(error.key, error.message, error.lang);
    return out + "}";
}

// The stand-ins for the window's font, as a CSS list of family names.
std::string StandIns() {
    std::string out;
    for (const std::string_view family : eolica::kStandInFontFamilies) {
        out += (out.empty() ? "\"" : ", \"") + Css(family) + "\"";
    }
    return out;
}

std::string Style() {
    std::string out = ":root { --client-width: " + std::to_string(eolica::kClientWidth) +
                      "; --client-height: " + std::to_string(eolica::kClientHeight) +
                      "; --font-size: " + std::to_string(eolica::kDesignFontPixelSize) +
                      "; --design-family: \"" + Css(eolica::kFontFamily) + "\"; --stand-in-families: " +
                      StandIns() + "; }";
    for (const FormControl& control : eolica::kFormControls) {
        out += "\n#" + std::string(control.name) + " { --x: " + std::to_string(control.rect.left) +
               "; --y: " + std::to_string(control.rect.top) + "; --w: " + std::to_string(control.rect.width) +
               "; --h: " + std::to_string(control.rect.height) + "; }";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view part = argc == 2 ? argv[1] : "";
    std::string text;
    if (part == "name") {
        text = Html(eolica::kFormName);
    } else if (part == "caption") {
        text = Html(eolica::kFormCaption);
    } else if (part == "title") {
        text = eolica::JsonString(eolica::kFormCaption);
    } else if (part == "warning") {
        text = Html(eolica::kWarningCaption);
    } else if (part == "application") {
        text = Html(eolica::kApplicationName);
    } else if (part == "errors") {
        text = Errors();
    } else if (part == "controls") {
        text = Controls();
    } else if (part == "style") {
        text = Style();
    } else {
        std::fputs("usage: eolica-form-page name|caption|title|warning|application|errors|controls|style\n", stderr);
        return 2;
    }
    // One line end after the part, which the page's build takes away: the
    // tool's standard output is written out a line at a time.
    text += '\n';
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
