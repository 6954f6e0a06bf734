// SPDX-License-Identifier: MIT
// The form's rules in the toolkit's types: the description and its rules
// come from the form library (FormTable.h), which this header brings in;
// here they meet QString.
#pragma once

#include <QString>

#include "FormTable.h"

namespace eolica {

/// The application's title for the program file programFile (a path with
/// "/" between folders): ApplicationTitle of the form library with the
/// toolkit's lower-case mapping: its name without the folder, cut before
/// its first ".", every character after the first in lower case, at most
/// 255 characters (counted as Unicode code points, never splitting one).
///
/// Example: "/usr/local/bin/EOLICA.bin" gives "Eolica"; "/opt/eolica"
/// gives "eolica"; "/x/.hidden" gives "".
QString ApplicationTitle(const QString& programFile);

}  // namespace eolica
