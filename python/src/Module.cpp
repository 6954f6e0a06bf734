// SPDX-License-Identifier: MIT
// eolica._core: the press of "calcola" on many speeds at once, for the
// Python package eolica (python/eolica/__init__.py), which shapes what this
// gives into arrays, dictionaries and data frames.
//
// A call goes through its rows in blocks: it gathers a block's texts while
// it holds the interpreter lock, computes the block's rows without it (on
// several threads for large inputs, each on its own contiguous range, so
// the order is the input's), then makes the block's text objects with the
// lock again.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "CodePage.h"
#include "Extended.h"
#include "RowWorkers.h"
#include "SpeedRow.h"
#include "StoredValues.h"
#include "WindEnergy.h"
#include "eolica/Version.h"

namespace py = pybind11;

namespace eolica::python {
namespace {

// Fewer rows than this per thread are not worth a thread's start.
constexpr std::size_t kMinRowsPerThread = 16384;
// Rows per thread computed between two visits to the interpreter.
constexpr std::size_t kBlockRowsPerThread = 65536;

// The outcomes in the order of their codes in the status column.
constexpr Outcome kOutcomes[] = {Outcome::kComputed, Outcome::kEmpty, Outcome::kMalformed,
                                 Outcome::kOverflow};

// The status column's code of an outcome: its place in kOutcomes.
std::int8_t StatusCode(Outcome outcome) {
    std::int8_t code = 0;
    while (kOutcomes[code] != outcome) ++code;
    return code;
}

// An element that is neither a text nor a number, at a position of the
// flattened input.
struct BadSpeed {
    std::size_t position;
    std::string type;
};

// A speed's text and whether it is already in the calculator's code page
// (else it is UTF-8, or bytes taken as UTF-8).
struct SpeedText {
    std::string_view text;
    bool codePage = false;
};

// Numbers are read as the shortest text that reads back to the same value:
// for a double, std::to_chars's shortest form ("36", "0.1", "1e+20"); for
// an integer, its decimal digits. A NaN is an empty text.
std::string_view NumberText(double value, std::string& out) {
    out.clear();
    if (std::isnan(value)) return out;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.assign(buffer, end);
    return out;
}

template <class Integer>
std::string_view IntegerText(Integer value, std::string& out) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.assign(buffer, end);
    return out;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The columns a call fills: values and codes in arrays allocated with the
// lock held, texts into per-range storage, their lengths per row.
struct Columns {
    double* power = nullptr;
    double* day = nullptr;
    double* year = nullptr;
    std::int8_t* status = nullptr;
    std::vector<std::uint8_t> lengths;  // three per row
};

// The rows [begin, end) of a source: source(i, scratch) gives row i's text.
// The lengths are those of the block starting at row `first`.
template <class Source>
void CalculateRange(const Source& source, std::size_t begin, std::size_t end, std::size_t first,
                    Columns& out, std::string& texts) {
    std::string scratch, converted, power, day, year;
    StoredResults stored;
    for (std::size_t i = begin; i < end; ++i) {
        SpeedText speed = source(i, scratch);
        if (!speed.codePage && !IsAscii(speed.text)) {
            converted = Utf8ToCp1252(speed.text);
            speed.text = converted;
        }
        const Outcome outcome = CalculateInto(speed.text, power, day, year, stored);
        const StoredValues values = StoredResultsToDoubles(stored);
        out.power[i] = values.power;
        out.day[i] = values.day;
        out.year[i] = values.year;
        out.status[i] = StatusCode(outcome);
        std::uint8_t* lengths = &out.lengths[3 * (i - first)];
        lengths[0] = static_cast<std::uint8_t>(power.size());
        lengths[1] = static_cast<std::uint8_t>(day.size());
        lengths[2] = static_cast<std::uint8_t>(year.size());
        texts.append(power).append(day).append(year);
    }
}

// The Python str of result texts, made once for each text met again soon:
// measured speeds repeat (an instrument's resolution), and so do their
// results, which then share one object. Direct-mapped on a hash of the
// text, a few ways deep; the texts are ASCII, and those longer than
// kMaxText are not kept.
class TextObjects {
public:
    static constexpr std::size_t kMaxText = 48;
    static constexpr std::size_t kWords = kMaxText / 8;

    TextObjects() : empty_(PyUnicode_New(0, 127)) {
        if (empty_ == nullptr) throw py::error_already_set();
    }
    ~TextObjects() {
        for (Slot& slot : slots_) Py_XDECREF(slot.object);
        Py_DECREF(empty_);
    }
    TextObjects(const TextObjects&) = delete;
    TextObjects& operator=(const TextObjects&) = delete;

    /// A new reference to the str of the text.
    PyObject* Get(const char* data, std::size_t size) {
        if (size == 0 || size > kMaxText) return size == 0 ? Ref(empty_) : Make(data, size);
        // The text as words of eight bytes, the last padded with zeros, each
        // multiplied into the hash; the top bits, which mix best, folded
        // down. The slots keep their texts as such words, compared whole.
        const std::size_t count = (size + 7) / 8;
        std::uint64_t words[kWords] = {};
        std::uint64_t hash = size;
        for (std::size_t w = 0; w < count; ++w) {
            std::memcpy(&words[w], data + 8 * w, std::min<std::size_t>(8, size - 8 * w));
            hash = (hash ^ words[w]) * 0x9E3779B97F4A7C15ULL;
            hash ^= hash >> 29;
        }
        hash ^= hash >> 32;
        auto same = [&](const Slot& slot) {
            if (slot.size != size) return false;
            for (std::size_t w = 0; w < count; ++w) {
                if (slot.words[w] != words[w]) return false;
            }
            return true;
        };
        // Up to kWays neighbouring slots may hold the text; a new text
        // takes the next of them in turn.
        const std::size_t home = hash % kSlots;
        for (std::size_t way = 0; way < kWays; ++way) {
            Slot& slot = slots_[(home + way) % kSlots];
            if (same(slot)) return Ref(slot.object);
        }
        Slot& slot = slots_[(home + next_++ % kWays) % kSlots];
        PyObject* made = Make(data, size);
        Py_XDECREF(slot.object);
        slot.object = made;
        slot.size = size;
        std::copy(words, words + kWords, slot.words);
        return Ref(slot.object);
    }

private:
    static constexpr std::size_t kSlots = 4096;
    static constexpr std::size_t kWays = 4;
    struct Slot {
        PyObject* object = nullptr;
        std::size_t size = 0;
        std::uint64_t words[kWords] = {};
    };

    static PyObject* Ref(PyObject* object) {
        Py_INCREF(object);
        return object;
    }
    static PyObject* Make(const char* data, std::size_t size) {
        PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(size), 127);
        if (text == nullptr) throw py::error_already_set();
        std::memcpy(PyUnicode_DATA(text), data, size);
        return text;
    }

    PyObject* empty_;
    std::size_t next_ = 0;
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

// The shared str objects of the status words and messages, in the order of
// the status codes.
struct StatusObjects {
    PyObject* statuses[std::size(kOutcomes)];
    PyObject* messages[std::size(kOutcomes)];
};
StatusObjects gStatusObjects;

// Computes every row, and returns the tuple (power, day, year, power_text,
// day_text, year_text, status codes, status words, messages). The rows go in blocks, so that the memory
// in between stays the same whatever the input's size: for each block,
// prepare(begin, end) runs with the interpreter lock held (to read Python
// objects), then text(i, scratch) gives each row's text without it, on up
// to `threads` threads (0: one per processor allowed), each taking its own
// contiguous part of the block; then the block's text objects are made.
template <class Prepare, class Source>
py::tuple CalculateAll(Prepare&& prepare, const Source& text, std::size_t n, unsigned threads) {
    py::array_t<double> power(static_cast<py::ssize_t>(n));
    py::array_t<double> day(static_cast<py::ssize_t>(n));
    py::array_t<double> year(static_cast<py::ssize_t>(n));
    py::array_t<std::int8_t> status(static_cast<py::ssize_t>(n));
    // The three texts, the status words and the messages; numpy starts an
    // array of objects made this way with null pointers.
    constexpr std::size_t kObjectColumns = 5;
    py::array text_columns[kObjectColumns];
    for (py::array& column : text_columns) column = py::array(py::dtype("O"), static_cast<py::ssize_t>(n));
    Columns columns;
    columns.power = power.mutable_data();
    columns.day = day.mutable_data();
    columns.year = year.mutable_data();
    columns.status = status.mutable_data();
    PyObject** slots[kObjectColumns];
    for (std::size_t c = 0; c < kObjectColumns; ++c) {
        slots[c] = static_cast<PyObject**>(text_columns[c].mutable_data());
    }

    if (threads == 0) threads = batch::AllowedProcessors();
    const std::size_t parts = std::clamp<std::size_t>(n / kMinRowsPerThread, 1, threads);
    const std::size_t block = kBlockRowsPerThread * parts;
    columns.lengths.resize(3 * std::min(n, block));
    std::vector<std::string> texts(parts);
    std::vector<std::exception_ptr> failures(parts);
    TextObjects objects;
    for (std::size_t first = 0; first < n; first += block) {
        const std::size_t last = std::min(n, first + block);
        const std::size_t rows = last - first;
        prepare(first, last);
        {
            py::gil_scoped_release unlocked;
            auto run = [&](std::size_t part) {
                try {
                    texts[part].clear();
                    CalculateRange(text, first + rows * part / parts,
                                   first + rows * (part + 1) / parts, first, columns, texts[part]);
                } catch (...) {
                    failures[part] = std::current_exception();
                }
            };
            std::vector<std::thread> workers;
            for (std::size_t part = 1; part < parts; ++part) workers.emplace_back(run, part);
            run(0);
            for (std::thread& worker : workers) worker.join();
        }
        for (const std::exception_ptr& failure : failures) {
            if (failure) std::rethrow_exception(failure);
        }
        std::size_t row = first;
        for (std::size_t part = 0; part < parts; ++part) {
            const char* p = texts[part].data();
            const std::size_t end = first + rows * (part + 1) / parts;
            for (; row < end; ++row) {
                for (std::size_t c = 0; c < 3; ++c) {
                    const std::size_t size = columns.lengths[3 * (row - first) + c];
                    PyObject* old = slots[c][row];
                    slots[c][row] = objects.Get(p, size);
                    Py_XDECREF(old);
                    p += size;
                }
                const std::int8_t code = columns.status[row];
                for (std::size_t c = 3; c < kObjectColumns; ++c) {
                    PyObject* shared = c == 3 ? gStatusObjects.statuses[code] : gStatusObjects.messages[code];
                    Py_INCREF(shared);
                    PyObject* old = slots[c][row];
                    slots[c][row] = shared;
                    Py_XDECREF(old);
                }
            }
        }
    }
    return py::make_tuple(power, day, year, text_columns[0], text_columns[1], text_columns[2],
                          status, text_columns[3], text_columns[4]);
}

// The numpy scalar types whose values count as numbers.
struct NumpyTypes {
    py::object floating = py::module_::import("numpy").attr("floating");
    py::object integer = py::module_::import("numpy").attr("integer");
};

// One element of an object sequence as a speed text. Texts of numbers are
// kept in `owned` (whose elements never move); texts of str and bytes are
// read in place.
SpeedText GatherElement(PyObject* item, std::size_t position, PyObject* missing,
                        const NumpyTypes& numpy, std::deque<std::string>& owned,
                        std::vector<py::object>& keep) {
    if (item == Py_None || item == missing) return {};
    if (PyUnicode_Check(item)) {
        Py_ssize_t size = 0;
        if (const char* data = PyUnicode_AsUTF8AndSize(item, &size)) {
            return {{data, static_cast<std::size_t>(size)}};
        }
        // A lone surrogate has no UTF-8 form: it reads as "?".
        PyErr_Clear();
        py::object bytes = py::reinterpret_steal<py::object>(
            PyUnicode_AsEncodedString(item, "utf-8", "replace"));
        if (!bytes) throw py::error_already_set();
        keep.push_back(bytes);
        item = bytes.ptr();
    }
    if (PyBytes_Check(item)) {
        return {{PyBytes_AS_STRING(item), static_cast<std::size_t>(PyBytes_GET_SIZE(item))}};
    }
    if (PyBool_Check(item)) throw BadSpeed{position, Py_TYPE(item)->tp_name};
    if (PyFloat_Check(item)) {
        return {NumberText(PyFloat_AS_DOUBLE(item), owned.emplace_back())};
    }
    if (PyLong_Check(item)) {
        int overflow = 0;
        const long long value = PyLong_AsLongLongAndOverflow(item, &overflow);
        if (overflow == 0) return {IntegerText(value, owned.emplace_back())};
        py::str digits = py::reinterpret_steal<py::str>(PyObject_Str(item));
        if (!digits) throw py::error_already_set();
        return {owned.emplace_back(digits.cast<std::string>())};
    }
    const int isFloating = PyObject_IsInstance(item, numpy.floating.ptr());
    if (isFloating < 0) throw py::error_already_set();
    if (isFloating) {
        const double value = PyFloat_AsDouble(item);
        if (value == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        return {NumberText(value, owned.emplace_back())};
    }
    const int isInteger = PyObject_IsInstance(item, numpy.integer.ptr());
    if (isInteger < 0) throw py::error_already_set();
    if (isInteger) {
        py::object value = py::reinterpret_steal<py::object>(PyNumber_Index(item));
        if (!value) throw py::error_already_set();
        keep.push_back(value);
        return GatherElement(value.ptr(), position, missing, numpy, owned, keep);
    }
    throw BadSpeed{position, Py_TYPE(item)->tp_name};
}

// Rows of an object sequence: a list, a tuple or a one-dimensional numpy
// array of objects.
py::tuple CalculateObjects(py::handle items, unsigned threads, py::handle missing) {
    const NumpyTypes numpy;
    PyObject* const* elements = nullptr;
    std::size_t n = 0;
    py::object fast;
    if (py::isinstance<py::array>(items)) {
        py::array array = py::reinterpret_borrow<py::array>(items);
        if (array.ndim() != 1 || array.dtype().kind() != 'O' ||
            !(array.flags() & py::array::c_style)) {
            throw py::value_error("expected a contiguous one-dimensional array of objects");
        }
        elements = static_cast<PyObject* const*>(array.data());
        n = static_cast<std::size_t>(array.shape(0));
    } else {
        fast = py::reinterpret_steal<py::object>(PySequence_Fast(items.ptr(), "expected a sequence"));
        if (!fast) throw py::error_already_set();
        elements = PySequence_Fast_ITEMS(fast.ptr());
        n = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(fast.ptr()));
    }
    // The texts of a block's elements, read in place or kept in owned.
    std::vector<SpeedText> speeds;
    std::deque<std::string> owned;
    std::vector<py::object> keep;
    std::size_t first = 0;
    auto prepare = [&](std::size_t begin, std::size_t end) {
        speeds.resize(end - begin);
        owned.clear();
        keep.clear();
        first = begin;
        for (std::size_t i = begin; i < end; ++i) {
            // An element missing from an array of objects is None.
            PyObject* item = elements[i] != nullptr ? elements[i] : Py_None;
            speeds[i - begin] = GatherElement(item, i, missing.ptr(), numpy, owned, keep);
        }
    };
    return CalculateAll(prepare, [&](std::size_t i, std::string&) { return speeds[i - first]; }, n,
                        threads);
}

// Rows of a contiguous one-dimensional numpy array of fixed-width texts
// ("U", read character by character into the code page; "S", bytes taken
// as UTF-8; a text ends at its first trailing NUL, as numpy reads them) or
// of numbers (float64, int64, uint64).
constexpr auto kNothingToPrepare = [](std::size_t, std::size_t) {};

py::tuple CalculateArray(const py::array& array, unsigned threads) {
    if (array.ndim() != 1 || !(array.flags() & py::array::c_style)) {
        throw py::value_error("expected a contiguous one-dimensional array");
    }
    const std::size_t n = static_cast<std::size_t>(array.shape(0));
    const std::size_t width = static_cast<std::size_t>(array.itemsize());
    const char kind = array.dtype().kind();
    const char* base = static_cast<const char*>(array.data());
    switch (kind) {
        case 'U':
            return CalculateAll(
                kNothingToPrepare, [&](std::size_t i, std::string& scratch) -> SpeedText {
                    const char* item = base + i * width;
                    std::size_t count = width / 4;
                    auto at = [&](std::size_t k) {
                        char32_t c;
                        std::memcpy(&c, item + 4 * k, 4);
                        return c;
                    };
                    while (count > 0 && at(count - 1) == 0) --count;
                    scratch.resize(count);
                    for (std::size_t k = 0; k < count; ++k) scratch[k] = UnicodeToCp1252(at(k));
                    return {scratch, true};
                },
                n, threads);
        case 'S':
            return CalculateAll(
                kNothingToPrepare, [&](std::size_t i, std::string&) -> SpeedText {
                    std::string_view item(base + i * width, width);
                    while (!item.empty() && item.back() == '\0') item.remove_suffix(1);
                    return {item};
                },
                n, threads);
        case 'f':
            if (width != sizeof(double)) break;
            return CalculateAll(
                kNothingToPrepare, [&](std::size_t i, std::string& scratch) -> SpeedText {
                    double value;
                    std::memcpy(&value, base + i * width, sizeof value);
                    return {NumberText(value, scratch)};
                },
                n, threads);
        case 'i':
        case 'u':
            if (width != 8) break;
            return CalculateAll(
                kNothingToPrepare, [&](std::size_t i, std::string& scratch) -> SpeedText {
                    if (kind == 'i') {
                        std::int64_t value;
                        std::memcpy(&value, base + i * width, sizeof value);
                        return {IntegerText(value, scratch)};
                    }
                    std::uint64_t value;
                    std::memcpy(&value, base + i * width, sizeof value);
                    return {IntegerText(value, scratch)};
                },
                n, threads);
        default:
            break;
    }
    throw py::value_error("expected an array of str, bytes, float64, int64 or uint64");
}

}  // namespace
}  // namespace eolica::python

PYBIND11_MODULE(_core, m) {
    using namespace eolica;
    using namespace eolica::python;
    m.doc() = "The press of \"calcola\" on many speeds at once; use the package eolica.";
    m.attr("__version__") = kVersion;

    // The status words and messages in the order of the status codes: the
    // batch command's words, the warnings in UTF-8, the overflow's message.
    py::list statuses, messages;
    for (const Outcome outcome : kOutcomes) {
        statuses.append(py::str(std::string(batch::StatusText(outcome))));
        messages.append(py::str(outcome == Outcome::kOverflow
                                    ? std::string(EOverflow().what())
                                    : Cp1252ToUtf8(WarningText(outcome))));
    }
    m.attr("STATUSES") = py::tuple(statuses);
    m.attr("MESSAGES") = py::tuple(messages);
    // The objects the status and message columns share, held for the
    // process's life.
    for (std::size_t code = 0; code < std::size(kOutcomes); ++code) {
        py::object status = statuses[code], message = messages[code];
        gStatusObjects.statuses[code] = status.release().ptr();
        gStatusObjects.messages[code] = message.release().ptr();
    }

    // Raised for an element that is neither a text nor a number; its
    // arguments are the message and the flat position.
    static py::exception<BadSpeed> speedTypeError(m, "SpeedTypeError", PyExc_TypeError);
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const BadSpeed& bad) {
            const std::string message = "speed at position " + std::to_string(bad.position) +
                                        " is neither a text nor a number: " + bad.type;
            py::tuple args = py::make_tuple(message, bad.position);
            PyErr_SetObject(speedTypeError.ptr(), args.ptr());
        }
    });

    m.def("calculate_objects", &CalculateObjects, py::arg("items"), py::arg("threads"),
          py::arg("missing"),
        "Rows of a list, tuple or 1-D object array: (power, day, year, power_text, day_text, "
        "year_text, status_codes, status, message).");
    m.def("calculate_array", &CalculateArray, py::arg("array"), py::arg("threads"),
          "Rows of a contiguous 1-D array of str, bytes, float64, int64 or uint64.");
    m.def(
        "speed_text",
        [](py::handle speed) {
            const NumpyTypes numpy;
            std::deque<std::string> owned;
            std::vector<py::object> keep;
            const SpeedText text = GatherElement(speed.ptr(), 0, Py_None, numpy, owned, keep);
            return py::reinterpret_steal<py::str>(PyUnicode_DecodeUTF8(
                text.text.data(), static_cast<Py_ssize_t>(text.text.size()), "replace"));
        },
        py::arg("speed"), "The text a speed is read as.");
}
