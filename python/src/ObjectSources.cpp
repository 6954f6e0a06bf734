// SPDX-License-Identifier: MIT
#include "ObjectSources.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace py = pybind11;

namespace eolica::python {

// Turns a sequence of Python objects into blocks of speed texts. The constructor settles on an
// array, a list or a tuple and fixes the row count; Gather then takes the elements one by one
// through Item and appends their texts to one buffer. A caller's list or array is not copied and
// may change between elements, so Item checks its length anew.
ObjectSequence::ObjectSequence(py::handle items) {
    if (py::isinstance<py::array>(items)) {
        py::array array = py::reinterpret_borrow<py::array>(items);
        if (array.ndim() != 1 || array.dtype().kind() != 'O' || !(array.flags() & py::array::c_style)) {
            throw py::value_error("expected a contiguous one-dimensional array of objects");
        }
        array_ = true;
        size_ = static_cast<std::size_t>(array.shape(0));
        items_ = std::move(array);
        return;
    }
    if (PyList_Check(items.ptr()) || PyTuple_Check(items.ptr())) {
        items_ = py::reinterpret_borrow<py::object>(items);
    } else {
        items_ = py::reinterpret_steal<py::object>(PySequence_List(items.ptr()));
        if (!items_) throw py::error_already_set();
    }
    size_ = static_cast<std::size_t>(Py_SIZE(items_.ptr()));
}

py::object ObjectSequence::Item(std::size_t i) const {
    PyObject* sequence = items_.ptr();
    PyObject* item = nullptr;
    if (array_) {
        // The array's memory and length are read again for each element:
        // Python code run by an earlier element may have changed them.
        const auto& array = static_cast<const py::array&>(items_);
        if (array.ndim() == 1 && i < static_cast<std::size_t>(array.shape(0)) &&
            (array.flags() & py::array::c_style)) {
            item = static_cast<PyObject* const*>(array.data())[i];
            if (item == nullptr) item = Py_None;
        }
    } else if (PyTuple_Check(sequence)) {
        // No bound check: a tuple's length is fixed, so an i below Size() stays valid.
        item = PyTuple_GET_ITEM(sequence, static_cast<Py_ssize_t>(i));
    } else if (i < static_cast<std::size_t>(PyList_GET_SIZE(sequence))) {
        item = PyList_GET_ITEM(sequence, static_cast<Py_ssize_t>(i));
    }
    if (item == nullptr) {
        throw std::runtime_error("the sequence of speeds changed size while it was read: it has no "
                                 "element " + std::to_string(i) + " any more");
    }
    // The new reference keeps the element alive even if the sequence drops it while its text is
    // read.
    return py::reinterpret_borrow<py::object>(item);
}

std::size_t GatheredTexts::Gather(const ObjectSequence& items, std::size_t first, std::size_t last) {
    first_ = first;
    // Views given out for the previous block point into this buffer and are invalid from here on.
    bytes_.clear();
    ends_.clear();
    ends_.reserve(last - first + 1);
    // One entry more than rows: "36", "" and "100" give 0, 2, 2, 5, so the second row is empty.
    ends_.push_back(0);
    for (std::size_t i = first; i < last; ++i) {
        const py::object item = items.Item(i);
        reader_.Append(item.ptr(), i, bytes_);
        ends_.push_back(bytes_.size());
        // Tested after the append, so even an oversized text advances by one row.
        if (bytes_.size() >= kBlockTextBytes) return i + 1;
    }
    return last;
}

}  // namespace eolica::python
