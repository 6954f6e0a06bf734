// SPDX-License-Identifier: MIT
#include "ElementTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CodePage.h"

namespace py = pybind11;

namespace eolica::python {
namespace {

// numpy's abstract scalar types, held for the process's life. The element
// tests ask the object's real type, never its __class__, so that no Python
// code runs while an element is read.
PyTypeObject* gNumpyFloating = nullptr;
PyTypeObject* gNumpyInteger = nullptr;
// int.bit_length, called as such on any int.
PyObject* gIntBitLength = nullptr;

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// The decimal digits of a magnitude written in hexadecimal (no prefix),
// appended to out: the magnitude as 32-bit limbs, divided by 10^9 until
// nothing is left, each remainder nine digits.
void AppendDecimal(std::string_view hex, std::string& out) {
    std::vector<std::uint32_t> limbs;  // most significant first
    limbs.reserve(hex.size() / 8 + 1);
    const std::size_t head = hex.size() % 8;
    std::size_t at = 0;
    for (std::size_t count = head == 0 ? 8 : head; at < hex.size(); count = 8) {
        std::uint32_t limb = 0;
        for (std::size_t k = 0; k < count; ++k) limb = limb << 4 | static_cast<std::uint32_t>(HexValue(hex[at + k]));
        limbs.push_back(limb);
        at += count;
    }
    std::vector<std::uint32_t> groups;  // nine digits each, least significant first
    std::size_t top = 0;
    while (top < limbs.size() && limbs[top] == 0) ++top;
    while (top < limbs.size()) {
        std::uint64_t rest = 0;
        for (std::size_t k = top; k < limbs.size(); ++k) {
            const std::uint64_t value = rest << 32 | limbs[k];
            limbs[k] = static_cast<std::uint32_t>(value / 1000000000U);
            rest = value % 1000000000U;
        }
        groups.push_back(static_cast<std::uint32_t>(rest));
        while (top < limbs.size() && limbs[top] == 0) ++top;
    }
    if (groups.empty()) {
        out += '0';
        return;
    }
    char buffer[16];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, groups.back()).ptr);
    for (std::size_t g = groups.size() - 1; g-- > 0;) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, groups[g]).ptr;
        out.append(9 - static_cast<std::size_t>(end - buffer), '0').append(buffer, end);
    }
}

// A str's characters in the code page, appended to out.
void AppendUnicode(PyObject* text, std::string& out) {
#if PY_VERSION_HEX < 0x030C0000
    if (PyUnicode_READY(text) != 0) throw py::error_already_set();
#endif
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    const auto size = static_cast<std::size_t>(length);
    if (PyUnicode_IS_ASCII(text)) {
        out.append(static_cast<const char*>(PyUnicode_DATA(text)), size);
        return;
    }
    const int kind = PyUnicode_KIND(text);
    const void* data = PyUnicode_DATA(text);
    const std::size_t start = out.size();
    out.resize(start + size);
    for (Py_ssize_t k = 0; k < length; ++k) {
        out[start + static_cast<std::size_t>(k)] =
            UnicodeToCp1252(static_cast<char32_t>(PyUnicode_READ(kind, data, k)));
    }
}

// UTF-8 bytes appended to out, in the code page or as they are.
void AppendUtf8(std::string_view bytes, std::string& out, bool codePage) {
    if (!codePage || IsAscii(bytes)) {
        out.append(bytes);
    } else {
        out.append(Utf8ToCp1252(bytes));
    }
}

}  // namespace

void InitElementTexts() {
    py::module_ numpy = py::module_::import("numpy");
    py::object floating = numpy.attr("floating"), integer = numpy.attr("integer");
    if (!PyType_Check(floating.ptr()) || !PyType_Check(integer.ptr())) {
        throw py::type_error("numpy.floating and numpy.integer are not types");
    }
    gNumpyFloating = reinterpret_cast<PyTypeObject*>(floating.release().ptr());
    gNumpyInteger = reinterpret_cast<PyTypeObject*>(integer.release().ptr());
    py::object bitLength =
        py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyLong_Type)).attr("bit_length");
    gIntBitLength = bitLength.release().ptr();
}

void DoubleText(double value, std::string& out) {
    out.clear();
    if (std::isnan(value)) return;
    char buffer[32];
    out.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

bool IntegerDigits(PyObject* integer, std::string& out, std::size_t maxBits) {
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(integer, &overflow);
    if (value == -1 && overflow == 0 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow == 0) {
        char buffer[24];
        out.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        return true;
    }
    // The width first (int.bit_length itself, whatever a subclass says),
    // so that a wide int costs nothing more.
    const auto bits = py::reinterpret_steal<py::object>(PyObject_CallOneArg(gIntBitLength, integer));
    if (!bits) throw py::error_already_set();
    const std::size_t width = PyLong_AsSize_t(bits.ptr());
    if (width == static_cast<std::size_t>(-1) && PyErr_Occurred()) throw py::error_already_set();
    if (width > maxBits) {
        out.assign(overflow < 0 ? "-" : "");
        return false;
    }
    // Python writes the hexadecimal form in linear time, with no limit.
    const auto hex = py::reinterpret_steal<py::object>(PyNumber_ToBase(integer, 16));
    if (!hex) throw py::error_already_set();
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(hex.ptr(), &size);
    if (data == nullptr) throw py::error_already_set();
    std::string_view text(data, static_cast<std::size_t>(size));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    text.remove_prefix(std::min<std::size_t>(2, text.size()));  // "0x"
    out.assign(negative ? "-" : "");
    AppendDecimal(text, out);
    return true;
}

bool NumberText(PyObject* item, std::string& out) {
    if (PyBool_Check(item)) return false;
    if (PyFloat_Check(item)) {
        DoubleText(PyFloat_AS_DOUBLE(item), out);
        return true;
    }
    PyTypeObject* type = Py_TYPE(item);
    if (PyLong_Check(item)) {
        if (!IntegerDigits(item, out, kMaxReadIntegerBits)) {
            // Its digits would read as beyond the range: so does this.
            out.append("1e99999");
        }
        return true;
    }
    if (gNumpyFloating != nullptr && PyType_IsSubtype(type, gNumpyFloating)) {
        const double value = PyFloat_AsDouble(item);
        if (value == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        DoubleText(value, out);
        return true;
    }
    if (gNumpyInteger != nullptr && PyType_IsSubtype(type, gNumpyInteger)) {
        const auto value = py::reinterpret_steal<py::object>(PyNumber_Index(item));
        if (!value) throw py::error_already_set();
        return NumberText(value.ptr(), out);
    }
    return false;
}

bool ElementTexts::AppendBytes(PyObject* item, std::string& out, bool codePage) {
    if (PyBytes_Check(item)) {
        AppendUtf8({PyBytes_AS_STRING(item), static_cast<std::size_t>(PyBytes_GET_SIZE(item))}, out,
                   codePage);
        return true;
    }
    if (PyByteArray_Check(item)) {
        AppendUtf8({PyByteArray_AS_STRING(item), static_cast<std::size_t>(PyByteArray_GET_SIZE(item))},
                   out, codePage);
        return true;
    }
    if (!PyMemoryView_Check(item)) return false;
    // A memoryview is a text when it is a contiguous run of bytes; its
    // export is held while the bytes are copied (a released one raises).
    Py_buffer view;
    if (PyObject_GetBuffer(item, &view, PyBUF_FULL_RO) != 0) throw py::error_already_set();
    const bool bytes = view.itemsize == 1 && view.ndim <= 1 && PyBuffer_IsContiguous(&view, 'C') &&
                       (view.format == nullptr || std::strcmp(view.format, "B") == 0 ||
                        std::strcmp(view.format, "b") == 0 || std::strcmp(view.format, "c") == 0);
    if (bytes) {
        try {
            AppendUtf8({static_cast<const char*>(view.buf), static_cast<std::size_t>(view.len)}, out,
                       codePage);
        } catch (...) {
            PyBuffer_Release(&view);
            throw;
        }
    }
    PyBuffer_Release(&view);
    return bytes;
}

void ElementTexts::Append(PyObject* item, std::size_t position, std::string& out) {
    if (item == Py_None || item == missing_) return;
    if (PyUnicode_Check(item)) {
        AppendUnicode(item, out);
        return;
    }
    if (AppendBytes(item, out, true)) return;
    if (!NumberText(item, number_)) throw BadSpeed{position, Py_TYPE(item)->tp_name};
    out.append(number_);
}

std::string ElementTexts::Utf8(PyObject* item) {
    std::string out;
    if (item == Py_None || item == missing_) return out;
    if (PyUnicode_Check(item)) {
        Py_ssize_t size = 0;
        const char* data = PyUnicode_AsUTF8AndSize(item, &size);
        if (data != nullptr) return std::string(data, static_cast<std::size_t>(size));
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw py::error_already_set();
        // A lone surrogate has no UTF-8 form: it is written as "?", which
        // is how a press reads it.
        PyErr_Clear();
        const auto bytes =
            py::reinterpret_steal<py::object>(PyUnicode_AsEncodedString(item, "utf-8", "replace"));
        if (!bytes) throw py::error_already_set();
        return std::string(PyBytes_AS_STRING(bytes.ptr()),
                           static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr())));
    }
    std::string raw;
    if (AppendBytes(item, raw, false)) return SanitizeUtf8(raw);
    if (PyLong_Check(item) && !PyBool_Check(item)) {
        if (IntegerDigits(item, out, kMaxIntegerBits)) return out;
        throw py::value_error("the integer is too wide to write its digits: more than " +
                              std::to_string(kMaxIntegerBits) + " bits");
    }
    if (!NumberText(item, out)) throw BadSpeed{0, Py_TYPE(item)->tp_name};
    return out;
}

}  // namespace eolica::python
