// SPDX-License-Identifier: MIT
// eolica._core: the press of "calcola" on many speeds at once, for the
// Python package eolica (python/eolica/__init__.py), which shapes what this
// gives into arrays, dictionaries and data frames. The bindings only: the
// elements' texts are read in ElementTexts, the sequences' and arrays' rows
// in ObjectSources and ArraySources, the blocks scheduled in Blocks and the
// result columns filled in Columns.
//
// The interface the package builds on:
//   calculate_objects(items, threads, missing, texts=True, value=-1)
//   calculate_array(array, threads, texts=True, value=-1)
// each give, with texts, the tuple (power, day, year, power_text, day_text,
// year_text, codes, status, message), and without them only (power, day,
// year, codes): float64 arrays, NaN where the press did not store that
// value, and the int8 status codes (the places of STATUSES). With
// texts=False and value 0, 1 or 2 only that value's column is made (power,
// day or year): the tuple holds it in its place and None in the others. COLUMNS names
// the columns of the tuple with texts, the codes left out. `threads` 0
// means one per processor this process may use. An element that is neither
// a text nor a number raises SpeedTypeError, a TypeError whose args are
// (message, flat position) and whose message names "position N".
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <string>

#include "ArraySources.h"
#include "Columns.h"
#include "ElementTexts.h"
#include "ObjectSources.h"
#include "Vocabulary.h"
#include "eolica/Version.h"

namespace py = pybind11;

namespace eolica::python {
namespace {

py::tuple CalculateObjects(py::handle items, unsigned threads, py::handle missing, bool texts, int value) {
    const ObjectSequence sequence(items);
    GatheredTexts gathered(missing.ptr());
    return CalculateRows(
        sequence.Size(), threads, texts, value,
        [&](std::size_t first, std::size_t last) { return gathered.Gather(sequence, first, last); },
        gathered);
}

py::tuple CalculateArray(const py::array& array, unsigned threads, bool texts, int value) {
    ArrayLayout layout{};
    const ArrayKind kind = InspectArray(array, layout);
    const auto n = static_cast<std::size_t>(array.shape(0));
    // The array's memory is read in place: nothing to gather.
    const auto whole = [](std::size_t, std::size_t last) { return last; };
    switch (kind) {
        case ArrayKind::kUnicode:
            return CalculateRows(n, threads, texts, value, whole, ArraySource<ArrayKind::kUnicode>{layout});
        case ArrayKind::kBytes:
            return CalculateRows(n, threads, texts, value, whole, ArraySource<ArrayKind::kBytes>{layout});
        case ArrayKind::kFloat64:
            return CalculateRows(n, threads, texts, value, whole, ArraySource<ArrayKind::kFloat64>{layout});
        case ArrayKind::kInt64:
            return CalculateRows(n, threads, texts, value, whole, ArraySource<ArrayKind::kInt64>{layout});
        case ArrayKind::kUInt64:
            break;
    }
    return CalculateRows(n, threads, texts, value, whole, ArraySource<ArrayKind::kUInt64>{layout});
}

std::string BadSpeedMessage(const BadSpeed& bad) {
    return "speed at position " + std::to_string(bad.position) +
           " is neither a text nor a number: " + bad.type;
}

}  // namespace
}  // namespace eolica::python

PYBIND11_MODULE(_core, m) {
    using namespace eolica;
    using namespace eolica::python;
    m.doc() = "The press of \"calcola\" on many speeds at once; use the package eolica.";
    m.attr("__version__") = kVersion;
    InitElementTexts();

    // The status words and messages in the order of the status codes, from
    // the calculation's outcome table; the messages in UTF-8.
    py::list statuses, messages;
    for (const OutcomeEntry& entry : kOutcomeTable) {
        statuses.append(py::str(std::string(entry.word)));
        messages.append(py::str(std::string(OutcomeMessageUtf8(entry.outcome))));
    }
    m.attr("STATUSES") = py::tuple(statuses);
    m.attr("MESSAGES") = py::tuple(messages);
    // The names of the result columns, in the order of the tuple with texts
    // (the codes aside): the values, the texts, the status and the message.
    auto names = [](std::initializer_list<Column> columns) {
        py::list out;
        for (const Column column : columns) out.append(py::str(std::string(ColumnName(column))));
        return py::tuple(out);
    };
    m.attr("VALUE_COLUMNS") = names({Column::kPower, Column::kDay, Column::kYear});
    m.attr("TEXT_COLUMNS") = names({Column::kPowerText, Column::kDayText, Column::kYearText});
    m.attr("COLUMNS") = names({Column::kPower, Column::kDay, Column::kYear, Column::kPowerText, Column::kDayText,
                               Column::kYearText, Column::kStatus, Column::kMessage});
    // The objects the status and message columns share, held for the
    // process's life.
    for (std::size_t code = 0; code < kOutcomeTable.size(); ++code) {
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
            const py::tuple args = py::make_tuple(BadSpeedMessage(bad), bad.position);
            PyErr_SetObject(speedTypeError.ptr(), args.ptr());
        }
    });

    m.def("calculate_objects", &CalculateObjects, py::arg("items"), py::arg("threads"), py::arg("missing"),
          py::kw_only(), py::arg("texts") = true, py::arg("value") = -1,
          "Rows of a list, tuple, 1-D object array or other iterable: (power, day, year, power_text, "
          "day_text, year_text, codes, status, message), or with texts=False (power, day, year, codes); "
          "with texts=False and value 0, 1 or 2, only that value's column, None in the others' places.");
    m.def("calculate_array", &CalculateArray, py::arg("array"), py::arg("threads"), py::kw_only(),
          py::arg("texts") = true, py::arg("value") = -1,
          "Rows of a contiguous 1-D array of str, bytes, float64, int64 or uint64, as calculate_objects.");
    m.def(
        "speed_text",
        [](py::handle speed) {
            ElementTexts reader(Py_None);
            const std::string text = reader.Utf8(speed.ptr());
            auto decoded = py::reinterpret_steal<py::str>(
                PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
            if (!decoded) throw py::error_already_set();
            return decoded;
        },
        py::arg("speed"), "The text a speed is read as (UTF-8 texts decoded, numbers written).");
}
