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
/// text, a few ways deep; texts longer than kMaxText are not kept. Where
/// texts seldom repeat (fewer than one in kMinHits of a sample of kSample
/// lookups found), the next kSkip texts are made without looking: a miss
/// costs a hash, a comparison and the release of the object it replaces.
/// Used with the interpreter lock held. It holds no reference to the
/// objects it keeps: its caller keeps every object it gets (in a result
/// column) for as long as the cache lives, so that a kept object stays
/// alive and a replaced one need not be touched.
class SharedTexts {
public:
    static constexpr std::size_t kMaxText = 48;

    SharedTexts();
    ~SharedTexts();
    SharedTexts(const SharedTexts&) = delete;
    SharedTexts& operator=(const SharedTexts&) = delete;

    /// A new reference to the str of the ASCII text, to be kept while the
    /// cache lives. Throws
    /// pybind11::error_already_set (MemoryError) when no object can be made.
    /// Example: Get("0.50", 4) twice gives the same object.
    PyObject* Get(const char* data, std::size_t size);

private:
    static constexpr std::size_t kWords = kMaxText / 8;
    static constexpr std::size_t kSlots = 4096;
    static constexpr std::size_t kWays = 4;
    static constexpr std::size_t kSample = 4096;
    static constexpr std::size_t kMinHits = 8;
    static constexpr std::size_t kSkip = 15 * kSample;
    struct Slot {
        PyObject* object = nullptr;
        std::size_t size = 0;
        std::uint64_t words[kWords] = {};
    };

    PyObject* empty_;
    std::size_t next_ = 0;
    std::size_t looked_ = 0;    // lookups of the current sample
    std::size_t found_ = 0;     // and how many of them were found
    std::size_t skipping_ = 0;  // texts still to make without looking
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

}  // namespace eolica::python
