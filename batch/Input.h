// SPDX-License-Identifier: MIT
// The batch command's inputs: opening and reading them, and their text as
// UTF-8 whatever form it came in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CodePage.h"

namespace eolica::batch {

/// Turns the bytes of one input, given in pieces of any size, into UTF-8
/// text. The input's first bytes decide its form: a UTF-8 byte-order mark
/// (EF BB BF) is dropped and the rest passes as it is; a UTF-16 mark (FF FE
/// little-endian, FE FF big-endian) is dropped and the rest is decoded as
/// UTF-16 of that order; without a mark the bytes pass as they are. So a
/// UTF-16 input gives exactly the text of its UTF-8 form. In UTF-16, each
/// surrogate without its partner, and an odd last byte, becomes U+FFFD, as
/// each byte that is not UTF-8 shows in a row's echo: the line keeps its
/// place and is malformed. Memory does not grow with the input.
///
/// Example: the pieces "\xFF\xFE" "3\0" "6" "\0\n\0" give "36\n"; the
/// pieces "\xFE\xFF\xD8\x00\x00" "7" give "\uFFFD7" in UTF-8.
class InputDecoder {
public:
    /// The form of an input, decided by its first bytes.
    enum class Form { kUndecided, kBytes, kUtf16Le, kUtf16Be };

    /// A decoder for a new input; with a form given, the input is read in
    /// that form from its first byte (a mark there is then text).
    explicit InputDecoder(Form form = Form::kUndecided) : form_(form) {}

    /// The text of the next bytes: a view of the bytes themselves, or of
    /// text held by the decoder, valid until the next call.
    std::string_view Decode(std::string_view bytes);

    /// The text the input's end completes: bytes held in case they start a
    /// mark, or U+FFFD for an unfinished UTF-16 character.
    std::string_view Finish();

    Form form() const { return form_; }

private:
    void DecodeUtf16(std::string_view bytes);

    Form form_;
    std::string text_;           // the decoded text of the last call
    unsigned char start_[2] = {};  // the first bytes while the form is undecided
    std::size_t startCount_ = 0;
    int oddByte_ = -1;           // a UTF-16 unit's first byte, waiting for its second
    Utf16Decoder utf16_;
};

/// Opens a named input (UTF-8 name) for reading as bytes. Returns the file
/// descriptor, or -1 with the errno value in *error; a folder is refused
/// with EISDIR on every system.
/// Example: OpenInput("velocità.txt", &error) opens that file, on Windows too.
int OpenInput(const std::string& name, int* error);

#ifdef _WIN32
/// A UTF-8 name as Windows takes it, in UTF-16; empty when it is empty or
/// not UTF-8. Example: WideName("velocità.txt") is L"velocità.txt".
std::wstring WideName(const std::string& utf8);

/// UTF-16 from Windows (a name, the command line) in UTF-8; an unpaired
/// surrogate becomes U+FFFD. Example: Utf8Name(L"ветер.txt") is "ветер.txt".
std::string Utf8Name(std::wstring_view wide);
#endif

/// Closes a descriptor OpenInput gave.
void CloseInput(int fd);

/// The size of a regular file, or -1 (a pipe, a terminal).
std::int64_t RegularFileSize(int fd);

/// Reads the bytes of one input, from a file, a pipe, or someone typing.
/// On a Windows console the characters typed are read as such and given as
/// UTF-16 little-endian (Form()), and a line starting with Ctrl+Z ends the
/// input.
/// Hands out bytes a read made ready, as many as fit: the first size
/// bytes of pending go into buffer and leave pending; the count is
/// returned. A console gives whole UTF-16 units, two bytes each, so that a
/// one-byte buffer takes a unit's bytes in two reads.
/// Example: pending "7\0" and size 1: "7" now, "\0" on the next call.
std::size_t HandOutBytes(std::string& pending, char* buffer, std::size_t size);

class InputReader {
public:
    explicit InputReader(int fd);

    /// Reads up to size bytes into buffer: the count, 0 at the end of the
    /// input, or -1 with the errno value in *error.
    std::int64_t Read(char* buffer, std::size_t size, int* error);

    /// How the bytes read are to be decoded.
    InputDecoder::Form Form() const { return console_ != nullptr ? InputDecoder::Form::kUtf16Le
                                                                 : InputDecoder::Form::kUndecided; }

    /// Whether someone is typing the input (a terminal, a console).
    bool Interactive() const;

private:
    int fd_;
    void* console_ = nullptr;  // the Windows console handle, when the input is one
    bool lineStart_ = true;    // on a console: the next character starts a line
    std::string pending_;      // on a console: bytes typed that the last buffer had no room for
};

/// The line shown on standard error when the speeds are to be typed: how
/// to type them (with csv, a CSV header first, then one record per line)
/// and how to end.
/// Example: TypingHint(false) on Linux is "type one speed in km/h per line;
/// to end, press Ctrl+D at the start of a line".
std::string TypingHint(bool csv);

}  // namespace eolica::batch
