// SPDX-License-Identifier: MIT
// The Python str objects of result texts, shared by the rows that repeat a
// text: measured speeds repeat (an instrument's resolution), and so do their
// results, which then share one object.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eolica::python {

/// A cache of str objects for ASCII texts, direct-mapped on a hash of the
/// text, a few ways deep; texts longer than kMaxText are not kept. Used with
/// the interpreter lock held; holds a reference to each object it keeps.
class SharedTexts {
public:
    static constexpr std::size_t kMaxText = 48;

    SharedTexts();
    ~SharedTexts();
    SharedTexts(const SharedTexts&) = delete;
    SharedTexts& operator=(const SharedTexts&) = delete;

    /// A new reference to the str of the ASCII text. Throws
    /// pybind11::error_already_set (MemoryError) when no object can be made.
    /// Example: Get("0.50", 4) twice gives the same object.
    PyObject* Get(const char* data, std::size_t size);

private:
    static constexpr std::size_t kWords = kMaxText / 8;
    static constexpr std::size_t kSlots = 4096;
    static constexpr std::size_t kWays = 4;
    struct Slot {
        PyObject* object = nullptr;
        std::size_t size = 0;
        std::uint64_t words[kWords] = {};
    };

    PyObject* empty_;
    std::size_t next_ = 0;
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

}  // namespace eolica::python
