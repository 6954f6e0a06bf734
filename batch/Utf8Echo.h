// SPDX-License-Identifier: MIT
// The speed as the CSV shows it: UTF-8 passes, everything else is replaced.
#pragma once

#include <string>
#include <string_view>

namespace eolica::batch {

/// Copies bytes to UTF-8 output, in pieces of any size: each well-formed
/// UTF-8 character passes as it is, and each byte that is not part of one,
/// and each NUL, becomes U+FFFD (a character split between two pieces is
/// still one character).
///
/// Example: "3\xFF" then "6\0\xC3" then "\xA0" give "3\uFFFD6\uFFFDà".
class Utf8Echo {
public:
    /// Appends the echo of the next bytes to out. The last bytes of an
    /// unfinished character are kept until the next call or Finish().
    void Append(std::string& out, std::string_view bytes);

    /// Ends the text: an unfinished character's bytes each become U+FFFD.
    void Finish(std::string& out);

private:
    void AppendHeld(std::string& out, std::string_view& bytes);

    unsigned char held_[4] = {};
    std::size_t heldCount_ = 0;
};

}  // namespace eolica::batch
