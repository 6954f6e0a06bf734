// SPDX-License-Identifier: MIT
// The check that the front ends take the form from the table, and the
// press's vocabulary from the calculation's tables, and state none of it
// themselves: a front end's source text is searched for the table's
// captions, written as a whole string or a whole element text; for the
// table's rectangles, as two of their numbers written one after the other;
// for the outcomes' messages, anywhere; and for the outcomes' words and the
// columns' names, standing alone in a string or a CSV text. Comments are
// left out of the search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eolica {

/// Where the form's facts are stated, and where the press's vocabulary is.
inline constexpr std::string_view kFormHome = "form/FormTable.h";
inline constexpr std::string_view kVocabularyHome = "calc/include/Vocabulary.h";

/// One fact found in a source text: its line (from 1), what was found, e.g.
/// "rectangle of Edit1 (88, 24)", "caption of Label2" or "outcome word
/// \"ok\"", and the fact's home (kFormHome or kVocabularyHome).
struct FormFactFound {
    int line = 0;
    std::string what;
    std::string home;
};

/// The form's facts that the source text of the file fileName states: the
/// captions of the controls and of the window as a whole string literal
/// ("...", '...' or `...`) or element text (>...<), blanks around them and
/// any escape of their non-ASCII letters allowed; the caption of the
/// warning boxes, a word the browser page also uses as a name, as element
/// text only; the position or size of a control (left and top, width and
/// height), the window's position and its client size, as two numbers
/// next to each other in either order, with at most 40 other characters
/// between them. And the press's vocabulary (Vocabulary.h): each outcome's
/// message anywhere in the text, blanks and escapes as for a caption; each
/// outcome's word and each column's name between two of a quote ("'`), a
/// comma or (after it) a backslash, as in "ok" or ",ok,\n", and in markup
/// as element text only. Comments (//, /* */ in C-like files and style sheets,
/// <!-- --> in markup, # in scripts and CMake files), Python's
/// docstrings (any text in triple quotes) and a Python module's list of its
/// own names (__all__ = [...], whose value calls are named after their
/// columns) are not searched. The
/// kind of file follows the file name's extension.
///
/// Example: FindFormFacts("style.css", "#Edit1 { left: 88px; top: 24px }")
/// gives {1, "rectangle of Edit1 (88, 24)"}; "// the \"calcola\" button" in
/// a .cpp file gives nothing.
std::vector<FormFactFound> FindFormFacts(std::string_view fileName, std::string_view text);

}  // namespace eolica
