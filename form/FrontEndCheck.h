// SPDX-License-Identifier: MIT
// The check that the front ends take the form from the table and state
// none of it themselves: a front end's source text is searched for the
// table's captions, written as a whole string or a whole element text, and
// for the table's rectangles, as two of their numbers written one after
// the other. Comments are left out of the search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eolica {

/// One fact of the form found in a source text: its line (from 1) and
/// what was found, e.g. "rectangle of Edit1 (88, 24)" or "caption of Label2".
struct FormFactFound {
    int line = 0;
    std::string what;
};

/// The form's facts that the source text of the file fileName states: the
/// captions of the controls and of the window as a whole string literal
/// ("...", '...' or `...`) or element text (>...<), blanks around them and
/// any escape of their non-ASCII letters allowed; the caption of the
/// warning boxes, a word the browser page also uses as a name, as element
/// text only; the position or size of a control (left and top, width and
/// height), the window's position and its client size, as two numbers
/// next to each other in either order, with at most 40 other characters
/// between them. Comments (//, /* */ in C-like files and style sheets,
/// <!-- --> in markup, # in scripts and CMake files) are not searched. The
/// kind of file follows the file name's extension.
///
/// Example: FindFormFacts("style.css", "#Edit1 { left: 88px; top: 24px }")
/// gives {1, "rectangle of Edit1 (88, 24)"}; "// the \"calcola\" button" in
/// a .cpp file gives nothing.
std::vector<FormFactFound> FindFormFacts(std::string_view fileName, std::string_view text);

}  // namespace eolica
