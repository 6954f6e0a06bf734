// SPDX-License-Identifier: MIT
// Python elements as speed texts: what each kind of object a caller may pass
// is read as, in the calculator's code page. Every function here runs with
// the interpreter lock held and copies what it reads, so that nothing of the
// element is used once it returns.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace eolica::python {

/// An element that is neither a text nor a number, at a position of the
/// flattened input.
struct BadSpeed {
    std::size_t position;
    std::string type;
};

/// Integers wider than this are beyond any value a speed can hold (the
/// extended range ends below 2^16384); speed_text does not write their
/// digits out.
inline constexpr std::size_t kMaxIntegerBits = 65536;

/// Integers wider than this are read by a press as a stand-in of the same
/// sign beyond the extended range, not by their digits, so that a row costs
/// little however wide its integer: any integer wider than 64 bits is above
/// 9.2e18 km/h in magnitude, whose power is far beyond the stored range, so
/// that the press on its digits and the press on the stand-in both end in
/// an overflow with nothing written.
inline constexpr std::size_t kMaxReadIntegerBits = 4096;

/// The text of a double: the shortest that reads back to it ("36", "0.1",
/// "1e+20"); empty for a NaN. Replaces what out held.
void DoubleText(double value, std::string& out);

/// The decimal digits of a Python int of any size up to maxBits, with its
/// "-": computed from the int's hexadecimal form, so Python's limit on
/// decimal conversions does not apply. Returns false for a wider int, with
/// out holding only its sign ("-" or ""). Throws
/// pybind11::error_already_set for a Python error.
/// Example: 10**5000 gives "1" and 5000 zeros.
bool IntegerDigits(PyObject* integer, std::string& out, std::size_t maxBits);

/// Whether the object is a number a speed may be (a float or int, not a
/// bool, or a numpy floating or integer value), and if so its text into out
/// (replacing what it held): DoubleText for the floating ones, the decimal
/// digits for the integers. An int wider than kMaxReadIntegerBits gives a
/// text of the same sign beyond the extended range, which every press reads
/// as it would read the digits: an overflow.
bool NumberText(PyObject* item, std::string& out);

/// Reads elements as speed texts in the calculator's code page. `missing`
/// is the marker that counts as an empty text besides None (pandas.NA, or
/// None again).
class ElementTexts {
public:
    explicit ElementTexts(PyObject* missing) : missing_(missing) {}

    /// Appends the element's text to out: a str character by character
    /// (each the code page's byte, or "?" where it has none); bytes, a
    /// bytearray or a one-byte memoryview as UTF-8; a number as NumberText
    /// writes it; nothing for None, NaN and the missing marker. Throws
    /// BadSpeed for anything else, and pybind11::error_already_set for a
    /// Python error (a released memoryview, MemoryError).
    /// Example: "velocità" appends "velocit\xE0"; bytearray(b"36") "36".
    void Append(PyObject* item, std::size_t position, std::string& out);

    /// The element's text in UTF-8, as a user would see it: a str as it is,
    /// the bytes-like ones decoded (each bad byte U+FFFD), a number's text.
    /// Throws BadSpeed (position 0) like Append, and ValueError for an int
    /// wider than kMaxIntegerBits.
    std::string Utf8(PyObject* item);

private:
    // The UTF-8 bytes of a bytes-like element into out (appended); false if
    // the element is not one.
    bool AppendBytes(PyObject* item, std::string& out, bool codePage);

    PyObject* missing_;
    std::string number_;
};

/// Imports what the element tests need (numpy's scalar types). Called once,
/// when the module is imported.
void InitElementTexts();

}  // namespace eolica::python
