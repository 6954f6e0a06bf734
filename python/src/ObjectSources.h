// SPDX-License-Identifier: MIT
// Rows from a sequence of Python objects (a list, a tuple, a one-dimensional
// numpy array of objects): each block's elements read, one at a time with
// the interpreter lock held, into texts the block owns, so that the rows can
// be computed without the lock while other threads change the sequence or
// its elements.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ElementTexts.h"

namespace eolica::python {

/// A block's texts stop growing past this many bytes (the block then ends
/// early, after at least one row), so that a block of long texts takes no
/// more memory than this beyond its last text, and no longer to compute.
inline constexpr std::size_t kBlockTextBytes = std::size_t{64} << 20;

/// The elements of a sequence, each taken with a reference of its own.
class ObjectSequence {
public:
    /// A list, a tuple or a contiguous one-dimensional numpy array of
    /// objects is read in place; any other iterable is first made a list of
    /// its own (a caller's exception while iterating propagates).
    explicit ObjectSequence(pybind11::handle items);

    /// The number of elements when the call began.
    std::size_t Size() const { return size_; }

    /// Element i, held. An array's missing element (a null) is None. Throws
    /// RuntimeError when the sequence has become shorter than i + 1 since
    /// the call began.
    pybind11::object Item(std::size_t i) const;

private:
    pybind11::object items_;
    bool array_ = false;
    std::size_t size_ = 0;
};

/// The speed texts of one block of a sequence's rows, in the code page.
class GatheredTexts {
public:
    explicit GatheredTexts(PyObject* missing) : reader_(missing) {}

    /// Reads rows [first, last) of the sequence, or fewer when their texts
    /// pass kBlockTextBytes; returns the end of the rows read. Throws
    /// BadSpeed, RuntimeError, or the Python error of an element.
    std::size_t Gather(const ObjectSequence& items, std::size_t first, std::size_t last);

    /// Row i's text (i in the last block gathered); a source for
    /// CalculateRows.
    std::string_view operator()(std::size_t i, std::string&) const {
        const std::size_t k = i - first_;
        return std::string_view(bytes_).substr(ends_[k], ends_[k + 1] - ends_[k]);
    }

private:
    ElementTexts reader_;
    std::size_t first_ = 0;
    std::string bytes_;
    std::vector<std::size_t> ends_;  // ends_[k] is where row first_ + k starts
};

}  // namespace eolica::python
