// SPDX-License-Identifier: MIT
#include "Columns.h"

namespace py = pybind11;

namespace eolica::python {

// Holds a call's result columns as numpy arrays and fills them in two steps. ComputeRow writes
// values and codes through raw pointers fetched in the constructor, so it touches no Python
// object, and threads can share the columns as long as their rows differ. FinishTexts then needs
// the interpreter lock to turn a part's collected texts into str objects, and reads the codes
// ComputeRow left. Tuple hands over the columns.
StatusObjects gStatusObjects;

namespace {

// An array of n elements, or of none where the column is not made.
template <class T>
py::array_t<T> ColumnOf(std::size_t n, bool made) {
    return py::array_t<T>(static_cast<py::ssize_t>(made ? n : 0));
}

}  // namespace

ResultColumns::ResultColumns(std::size_t n, bool texts, int only)
    : texts_(texts),
      only_(texts ? -1 : only),
      power_(ColumnOf<double>(n, only_ < 0 || only_ == 0)),
      day_(ColumnOf<double>(n, only_ < 0 || only_ == 1)),
      year_(ColumnOf<double>(n, only_ < 0 || only_ == 2)),
      codes_(ColumnOf<std::int8_t>(n, only_ < 0)) {
    // With texts only_ is already -1, so a bad `only` is refused only without them.
    if (only_ < -1 || only_ > 2) throw py::value_error("value must be 0 (power), 1 (day), 2 (year) or -1 (all)");
    powerData_ = power_.mutable_data();
    dayData_ = day_.mutable_data();
    yearData_ = year_.mutable_data();
    codesData_ = codes_.mutable_data();
    if (!texts) return;
    // numpy starts an array of objects made this way with null pointers.
    for (std::size_t c = 0; c < 5; ++c) {
        objects_[c] = py::array(py::dtype("O"), static_cast<py::ssize_t>(n));
        objectData_[c] = static_cast<PyObject**>(objects_[c].mutable_data());
    }
}

void ResultColumns::ComputeRow(std::size_t i, std::string_view speed, PartTexts* part,
                               std::string (&scratch)[3]) {
    StoredResults stored;
    const Outcome outcome = part == nullptr ? CalculateStored(speed, stored)
                                            : CalculateInto(speed, scratch[0], scratch[1], scratch[2], stored);
    const StoredValues values = StoredResultsToDoubles(stored);
    // Only the chosen column has n elements here; the others are empty, and writing to them would
    // run past their end.
    if (only_ >= 0) {
        double* data[] = {powerData_, dayData_, yearData_};
        const double value[] = {values.power, values.day, values.year};
        data[only_][i] = value[only_];
        return;
    }
    powerData_[i] = values.power;
    dayData_[i] = values.day;
    yearData_[i] = values.year;
    codesData_[i] = static_cast<std::int8_t>(OutcomeCode(outcome));
    if (part == nullptr) return;
    for (const std::string& text : scratch) {
        // A length is kept in one byte: a text over 255 bytes would make FinishTexts lose its
        // place in all that follow.
        part->lengths.push_back(static_cast<std::uint8_t>(text.size()));
        part->bytes.append(text);
    }
}

void ResultColumns::FinishTexts(std::size_t begin, std::size_t end, const PartTexts& part) {
    const char* p = part.bytes.data();
    const std::uint8_t* lengths = part.lengths.data();
    auto put = [](PyObject*& slot, PyObject* object) {
        // The slot gets its new object before the old one is released, so it never points at a
        // freed object. The old one may be null, as in a fresh array.
        PyObject* old = slot;
        slot = object;
        Py_XDECREF(old);
    };
    for (std::size_t row = begin; row < end; ++row) {
        for (std::size_t c = 0; c < 3; ++c) {
            const std::size_t size = *lengths++;
            put(objectData_[c][row], shared_[c].Get(p, size));
            // Lengths 4, 3 and 5 put the row's texts at offsets 0, 4 and 7, and the next row's at
            // 12.
            p += size;
        }
        const auto code = static_cast<std::size_t>(codesData_[row]);
        // put takes over a reference, so each row needs its own to these shared objects.
        Py_INCREF(gStatusObjects.statuses[code]);
        put(objectData_[3][row], gStatusObjects.statuses[code]);
        Py_INCREF(gStatusObjects.messages[code]);
        put(objectData_[4][row], gStatusObjects.messages[code]);
    }
}

py::tuple ResultColumns::Tuple() const {
    if (only_ >= 0) {
        py::object columns[] = {py::none(), py::none(), py::none(), py::none()};
        // With only_ 1 the result is (None, day, None, None).
        columns[only_] = only_ == 0 ? power_ : only_ == 1 ? day_ : year_;
        return py::make_tuple(columns[0], columns[1], columns[2], columns[3]);
    }
    if (!texts_) return py::make_tuple(power_, day_, year_, codes_);
    return py::make_tuple(power_, day_, year_, objects_[0], objects_[1], objects_[2], codes_, objects_[3],
                          objects_[4]);
}

}  // namespace eolica::python
