// SPDX-License-Identifier: MIT
#include "FrontEndCheck.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <regex>
#include <utility>

#include "FormTable.h"
#include "Vocabulary.h"

namespace eolica {
namespace {

// Searches a source text for facts that the form table and the vocabulary tables already state:
// captions, messages, names and pairs of coordinates. FindFormFacts picks a syntax from the file
// name, blanks the comments accordingly, runs the patterns built from the tables over the rest,
// then compares neighbouring integers with the known pairs. Blanking keeps the text's length and
// line breaks, so offsets in the blanked text still give the right line. The patterns and pairs
// are built once and shared by later calls.
enum class Syntax { kCLike, kStyleSheet, kMarkup, kScript, kPython, kPlain };

// Goes by the last extension of the base name, case-sensitively, so "page.html.in" counts as
// C-like. The folder is cut off first, so a dot in a folder's name is not taken for an extension.
Syntax SyntaxOf(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : base.substr(dot);
    if (extension == ".py" || extension == ".pyi") return Syntax::kPython;
    // CMakeLists.txt is matched by its whole name, because ".txt" alone would fall through to
    // kPlain, where no comment is blanked.
    if (base == "CMakeLists.txt" || extension == ".cmake" || extension == ".sh") {
        return Syntax::kScript;
    }
    for (const std::string_view e : {".cpp", ".h", ".hpp", ".cc", ".c", ".js", ".mjs", ".rc", ".in", ".xpm"}) {
        if (extension == e) return Syntax::kCLike;
    }
    if (extension == ".css") return Syntax::kStyleSheet;
    for (const std::string_view e : {".html", ".htm", ".ui", ".xml", ".svg", ".manifest"}) {
        if (extension == e) return Syntax::kMarkup;
    }
    return Syntax::kPlain;
}

// The text with every comment turned into blanks, its line breaks kept.
std::string WithoutComments(std::string text, Syntax syntax) {
    // Overwrites in place and never changes the length, which LineAt relies on. The bound on
    // text.size() lets callers pass npos as the end.
    auto blank = [&text](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < text.size(); ++i) {
            if (text[i] != '\n') text[i] = ' ';
        }
    };
    if (syntax == Syntax::kMarkup) {
        for (std::size_t at = text.find("<!--"); at != std::string::npos; at = text.find("<!--", at)) {
            const std::size_t end = text.find("-->", at + 4);
            // An unclosed comment runs to the end of the text. The search then goes on from there
            // and finds nothing, which ends the loop.
            const std::size_t stop = end == std::string::npos ? text.size() : end + 3;
            blank(at, stop);
            at = stop;
        }
        return text;
    }
    if (syntax == Syntax::kPlain) return text;
    // Python's docstrings (and any text in triple quotes) are its
    // documentation, like comments; otherwise it is read as a script.
    if (syntax == Syntax::kPython) {
        for (std::size_t at = 0; at < text.size();) {
            // Whichever triple quote comes first opens the text, and only the same three
            // characters close it, so the other kind may stand inside. This runs before the
            // general scan, which would take the three quotes for ordinary strings.
            const std::size_t triple = std::min(text.find("\"\"\"", at), text.find("\'\'\'", at));
            if (triple == std::string::npos) break;
            const std::size_t end = text.find(text.substr(triple, 3), triple + 3);
            const std::size_t stop = end == std::string::npos ? text.size() : end + 3;
            blank(triple, stop);
            at = stop;
        }
        // A module's __all__ lists the module's own names, and the value
        // calls are named after the columns they give: the names there are
        // the calls', like any other name in the code, not the columns'.
        constexpr std::string_view kAll = "__all__";
        for (std::size_t at = text.find(kAll); at != std::string::npos; at = text.find(kAll, at + 1)) {
            // Only an __all__ at the start of a line is an assignment to blank; uses inside an
            // expression or an indented block are left.
            if (at != 0 && text[at - 1] != '\n') continue;
            // The list after its "=" (or "+="), past any annotation.
            const std::size_t equals = text.find_first_of("=\n", at + kAll.size());
            if (equals == std::string::npos || text[equals] == '\n') continue;
            // The bracket must open on the same line as the equals sign; the list itself may run
            // over several lines.
            const std::size_t open = text.find_first_of("[(\n", equals);
            if (open == std::string::npos || text[open] == '\n') continue;
            int depth = 0;
            std::size_t end = open;
            for (; end < text.size(); ++end) {
                if (text[end] == '[' || text[end] == '(') ++depth;
                // Counts nesting, so an inner bracket does not end the list. If the list is never
                // closed, end reaches the text's size and the rest is blanked.
                if ((text[end] == ']' || text[end] == ')') && --depth == 0) break;
            }
            blank(at, end + 1);
        }
        syntax = Syntax::kScript;
    }
    const bool lineComments = syntax == Syntax::kCLike;
    // Scripts know only "#" comments. Style sheets have block comments but no "//" ones, so the
    // "//" of an unquoted address in them stays.
    const bool blockComments = syntax != Syntax::kScript;
    // The quote character of the string being read, or 0 outside strings. It keeps comment marks
    // inside a string from being blanked, along with any caption that follows them.
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == '\\') {
                // Skips the escaped character, so \" does not close the string.
                ++i;
            } else if (c == quote || (c == '\n' && quote != '`')) {
                // A line break also closes a string in single or double quotes, so a stray quote
                // misleads the scan for one line at most. Backtick strings may span lines.
                quote = 0;
            }
        } else if (c == '"' || c == '`' || (c == '\'' && syntax != Syntax::kScript)) {
            quote = c;
        } else if (syntax == Syntax::kScript && c == '#') {
            const std::size_t end = text.find('\n', i);
            blank(i, end);
            i = end == std::string::npos ? text.size() : end;
        } else if (lineComments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const std::size_t end = text.find('\n', i);
            blank(i, end);
            i = end == std::string::npos ? text.size() : end;
        } else if (blockComments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
            blank(i, stop);
            i = stop - 1;
        }
    }
    return text;
}

// Counts from 1. The offset must not exceed the text's size.
int LineAt(std::string_view text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// A pattern for a caption (Windows-1252): its ASCII letters as they are,
// each other letter as one to ten characters of any escape or encoding.
std::string CaptionPattern(std::string_view caption) {
    while (!caption.empty() && caption.back() == ' ') caption.remove_suffix(1);
    while (!caption.empty() && caption.front() == ' ') caption.remove_prefix(1);
    // Outer spaces are trimmed because Captions allows any spacing there itself, as for "energia 1
    // giorno(kwh) ". An empty caption gives an empty pattern, which matches everywhere, so callers
    // must leave empty texts out.
    std::string pattern;
    for (const char c : caption) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Matching is by byte, so "à" may be two bytes of UTF-8, the four of \xE0 or the eight
            // of &agrave;. Quotes, angle brackets and line breaks are excluded to keep the match
            // inside one string or element.
            pattern += "[^\"'`<>\\n]{1,10}";
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_') {
            pattern += c;
        } else {
            // Punctuation is escaped so that it stands for itself; the "(" of "potenza(kw)" would
            // otherwise open a group.
            pattern += '\\';
            pattern += c;
        }
    }
    return pattern;
}

// One fact to look for: what is its wording in the report, and home says where the fact belongs.
// As home is only a view, it must refer to text that outlives the static lists in FindFormFacts.
struct Caption {
    std::string what;
    std::regex pattern;
    std::string_view home = kFormHome;
};

std::vector<Caption> Captions() {
    std::vector<Caption> captions;
    auto add = [&captions](std::string what, std::string_view caption, bool elementTextOnly) {
        const std::string p = CaptionPattern(caption);
        const std::string element = ">\\s*" + p + "\\s*<";
        // The same quote must stand at both ends, with nothing but spacing between it and the
        // caption, so a longer string that merely contains the caption is not reported.
        const std::string any = "\"\\s*" + p + "\\s*\"|'\\s*" + p + "\\s*'|`\\s*" + p + "\\s*`|" + element;
        captions.push_back({std::move(what), std::regex(elementTextOnly ? element : any)});
    };
    add("caption of the window", kFormCaption, false);
    // For this caption and the next only element text counts: >Warning< is reported, "Warning" in
    // quotes is not.
    add("caption of the warning boxes", kWarningCaption, true);
    add("caption of the error box", kApplicationName, true);
    for (const FormControl& control : kFormControls) {
        // Fields have empty captions, and a pattern for one would match every empty string
        // literal.
        if (!control.caption.empty()) add("caption of " + std::string(control.name), control.caption, false);
    }
    return captions;
}

// The press's vocabulary: each outcome's message anywhere (a sentence is
// stated wherever it stands, inside a longer string too); each outcome's
// word and each column's name where it stands alone between quotes,
// commas or an escape's backslash, e.g. "ok" or ",ok," of a CSV row, and as
// element text in markup.
std::vector<Caption> VocabularyFacts(Syntax syntax) {
    std::vector<Caption> facts;
    auto addName = [&](std::string what, std::string_view name) {
        const std::string p = CaptionPattern(name);
        const std::string element = ">\\s*" + p + "\\s*<";
        // The two ends need not be alike, so a word at the start or end of a quoted CSV row
        // matches too. The backslash is allowed only after the word, for a case such as "ok\n". No
        // spacing is allowed for inside quotes, unlike in Captions.
        const std::string any = "[\"'`,]" + p + "[\"'`,\\\\]|" + element;
        // Only markup or not matters to the pattern, which is why two lists serve all the
        // syntaxes.
        facts.push_back({std::move(what), std::regex(syntax == Syntax::kMarkup ? element : any), kVocabularyHome});
    };
    for (const OutcomeEntry& outcome : kOutcomeTable) {
        const std::string word(outcome.word);
        addName("outcome word \"" + word + "\"", outcome.word);
        // An empty message would give a pattern that matches at every position.
        if (!outcome.message.empty()) {
            facts.push_back({"message of the outcome " + word, std::regex(CaptionPattern(outcome.message)),
                             kVocabularyHome});
        }
    }
    for (const ColumnEntry& column : kColumnTable) {
        addName("column name \"" + std::string(column.name) + "\"", column.name);
    }
    return facts;
}

struct NumberPair {
    std::string what;
    int first, second;
};

// Position and size are separate pairs, so repeating either one is enough to be found. Equal pairs
// are kept for each control: the size 65 by 21 belongs to four fields, so one "65, 21" yields four
// reports.
std::vector<NumberPair> Rectangles() {
    std::vector<NumberPair> pairs = {{"position of the window", kFormLeft, kFormTop},
                                     {"client size of the window", kClientWidth, kClientHeight}};
    for (const FormControl& control : kFormControls) {
        const std::string name(control.name);
        pairs.push_back({"rectangle of " + name, control.rect.left, control.rect.top});
        pairs.push_back({"rectangle of " + name, control.rect.width, control.rect.height});
    }
    return pairs;
}

// The offsets are half-open: begin is the first digit and end the position after the last one.
struct Number {
    long long value;
    std::size_t begin, end;
};

// The decimal integers of the text: digits not part of a name, of a
// hexadecimal number or of a decimal fraction.
std::vector<Number> Numbers(std::string_view text) {
    std::vector<Number> numbers;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < text.size();) {
        if (!digit(text[i])) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < text.size() && digit(text[i])) ++i;
        const char before = begin > 0 ? text[begin - 1] : ' ';
        // Only what comes before the digits, or a decimal point with a digit after them, rules a
        // number out. So "Edit1" and both halves of "3.14" are dropped, while "88px" and a number
        // ending a sentence count. A minus sign is not read: "-11" gives 11.
        const bool partOfSomething = std::isalnum(static_cast<unsigned char>(before)) || before == '_' ||
                                     before == '.' || (i < text.size() && text[i] == '.' && i + 1 < text.size() &&
                                                       digit(text[i + 1]));
        // Nine digits at most keep the conversion within range, so std::stoll cannot throw; longer
        // runs are left out.
        if (!partOfSomething && i - begin <= 9) {
            numbers.push_back({std::stoll(std::string(text.substr(begin, i - begin))), begin, i});
        }
    }
    return numbers;
}

}  // namespace

std::vector<FormFactFound> FindFormFacts(std::string_view fileName, std::string_view text) {
    const std::string searched = WithoutComments(std::string(text), SyntaxOf(fileName));
    std::vector<FormFactFound> found;
    static const std::vector<Caption> kCaptions = Captions();
    // Built on the first call and then reused, since compiling the patterns is costly. The list
    // made for kCLike serves every syntax other than markup.
    static const std::vector<Caption> kMarkupVocabulary = VocabularyFacts(Syntax::kMarkup);
    static const std::vector<Caption> kVocabulary = VocabularyFacts(Syntax::kCLike);
    for (const auto* facts : {&kCaptions, SyntaxOf(fileName) == Syntax::kMarkup ? &kMarkupVocabulary : &kVocabulary}) {
        for (const Caption& caption : *facts) {
            // The iterator refers to both the text and the pattern without copying them, so
            // searched must stay a named, unchanged string during the loop.
            for (auto it = std::sregex_iterator(searched.begin(), searched.end(), caption.pattern);
                 it != std::sregex_iterator(); ++it) {
                found.push_back(
                    {LineAt(searched, static_cast<std::size_t>(it->position())), caption.what, std::string(caption.home)});
            }
        }
    }
    // The most characters allowed between two numbers of a pair, line breaks included. It leaves
    // room for text such as "left: 88px; top: 24px", where the gap is 9.
    constexpr std::size_t kMaxGap = 40;
    static const std::vector<NumberPair> kPairs = Rectangles();
    const std::vector<Number> numbers = Numbers(searched);
    // Compares each number with its next neighbour only, so "88, 24, 65, 21" is tried as 88 and
    // 24, 24 and 65, 65 and 21. Writing i + 1 on the left avoids the wrap that size() - 1 would
    // give for an empty list.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        const Number& a = numbers[i];
        const Number& b = numbers[i + 1];
        // Numbers come in text order without overlapping, so this unsigned difference cannot wrap.
        if (b.begin - a.end > kMaxGap) continue;
        for (const NumberPair& pair : kPairs) {
            // Either order counts, so a height written before its width is found too.
            if ((a.value == pair.first && b.value == pair.second) || (a.value == pair.second && b.value == pair.first)) {
                found.push_back({LineAt(searched, a.begin),
                                 pair.what + " (" + std::to_string(a.value) + ", " + std::to_string(b.value) + ")",
                                 std::string(kFormHome)});
            }
        }
    }
    // A stable sort keeps the order of discovery within a line: captions first, then vocabulary,
    // then number pairs, which makes the report repeatable.
    std::stable_sort(found.begin(), found.end(), [](const FormFactFound& x, const FormFactFound& y) { return x.line < y.line; });
    return found;
}

}  // namespace eolica
