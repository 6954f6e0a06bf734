// SPDX-License-Identifier: MIT
#include "ArraySources.h"

namespace py = pybind11;

namespace eolica::python {

// Checks an array's shape and element type, then fills the layout that ArraySource reads rows
// through. The layout only borrows the array's memory, so the array must outlive those reads.
ArrayKind InspectArray(const py::array& array, ArrayLayout& layout) {
    if (array.ndim() != 1 || !(array.flags() & py::array::c_style)) {
        throw py::value_error("expected a contiguous one-dimensional array");
    }
    const py::dtype type = array.dtype();
    layout.data = static_cast<const char*>(array.data());
    layout.width = static_cast<std::size_t>(array.itemsize());
    layout.swapped = !type.attr("isnative").cast<bool>();
    switch (type.kind()) {
        case 'U':
            return ArrayKind::kUnicode;
        case 'S':
            return ArrayKind::kBytes;
        case 'f':
            // ArraySource loads numbers as 64-bit words, so a float32 (width 4) breaks out to the
            // error below instead of being read across its neighbours.
            if (layout.width == 8) return ArrayKind::kFloat64;
            break;
        case 'i':
            if (layout.width == 8) return ArrayKind::kInt64;
            break;
        case 'u':
            if (layout.width == 8) return ArrayKind::kUInt64;
            break;
        default:
            break;
    }
    throw py::value_error("expected an array of str, bytes, float64, int64 or uint64");
}

}  // namespace eolica::python
