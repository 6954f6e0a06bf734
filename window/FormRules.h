// SPDX-License-Identifier: MIT
// The window's pure rules: how the form's design lengths follow the font's
// text height, how the application's title comes from the program file's
// name, and how an error's message becomes the text of the error report.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace eolica {

/// Height in pixels of the text "0" in the font the form was laid out for.
inline constexpr int kDesignTextHeight = 13;

/// The density the form was laid out for, in logical dots per inch, and the
/// window font's pixel size there.
inline constexpr int kDesignDensity = 96;
inline constexpr int kDesignFontPixelSize = 11;

/// A design length (position or size in client pixels) for a font whose
/// text "0" is textHeight pixels high: length × textHeight / 13, rounded to
/// the nearest integer (there are no ties: the divisor is odd). The product
/// is formed in 64 bits; the result must fit an int.
///
/// Example: ScaleToTextHeight(300, 16) is 369, ScaleToTextHeight(21, 14)
/// is 23, and any length with textHeight 13 stays as it is.
int ScaleToTextHeight(int length, int textHeight);

/// Pixel size of the window's font on a screen of the given density (logical
/// dots per inch): the design size 11 at 96 dots per inch scaled by
/// density / 96, rounded to the nearest integer, halves upwards. The density
/// must be positive.
///
/// Example: ScaledFontPixelSize(96) is 11, (120) is 14 (13.75), (144) is 17
/// (16.5) and (192) is 22.
int ScaledFontPixelSize(int density);

/// The application's title for the program file programFile: its name
/// without the folder, cut before its first ".", every character after the
/// first in lower case, at most 255 characters (counted as Unicode code
/// points, never splitting one).
///
/// Example: "/usr/local/bin/EOLICA.bin" gives "Eolica"; "/opt/eolica"
/// gives "eolica"; "/x/.hidden" gives "".
QString ApplicationTitle(const QString& programFile);

/// The text of the error report for an error's message (8-bit Windows-1252
/// bytes): the message with a full stop appended when its last byte,
/// unsigned, is greater than "."; an empty message stays empty.
///
/// Example: "Floating point overflow" gives "Floating point overflow.";
/// "Done." and "Stop!" stay as they are ("!" is 21 hex, "." 2E hex).
std::string ErrorReportText(std::string_view message);

}  // namespace eolica
