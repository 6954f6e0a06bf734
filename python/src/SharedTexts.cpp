// SPDX-License-Identifier: MIT
#include "SharedTexts.h"

#include <algorithm>
#include <cstring>

namespace py = pybind11;

namespace eolica::python {
namespace {

PyObject* Ref(PyObject* object) {
    Py_INCREF(object);
    return object;
}

PyObject* Make(const char* data, std::size_t size) {
    PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(size), 127);
    if (text == nullptr) throw py::error_already_set();
    std::memcpy(PyUnicode_DATA(text), data, size);
    return text;
}

}  // namespace

SharedTexts::SharedTexts() : empty_(PyUnicode_New(0, 127)) {
    if (empty_ == nullptr) throw py::error_already_set();
}

SharedTexts::~SharedTexts() { Py_DECREF(empty_); }

PyObject* SharedTexts::Get(const char* data, std::size_t size) {
    if (size == 0) return Ref(empty_);
    if (size > kMaxText) return Make(data, size);
    if (skipping_ > 0) {
        --skipping_;
        return Make(data, size);
    }
    if (++looked_ == kSample) {
        if (found_ * kMinHits < kSample) skipping_ = kSkip;
        looked_ = found_ = 0;
    }
    // The text as words of eight bytes, the last padded with zeros, each
    // multiplied into the hash; the top bits, which mix best, folded down.
    // The slots keep their texts as such words, compared whole.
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
    // Up to kWays neighbouring slots may hold the text; a new text takes the
    // next of them in turn.
    const std::size_t home = hash % kSlots;
    for (std::size_t way = 0; way < kWays; ++way) {
        Slot& slot = slots_[(home + way) % kSlots];
        if (same(slot)) {
            ++found_;
            return Ref(slot.object);
        }
    }
    PyObject* made = Make(data, size);
    Slot& slot = slots_[(home + next_++ % kWays) % kSlots];
    slot.object = made;
    slot.size = size;
    std::copy(words, words + kWords, slot.words);
    return made;
}

}  // namespace eolica::python
