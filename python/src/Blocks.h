// SPDX-License-Identifier: MIT
// How a call goes through its rows: in blocks, each gathered with the
// interpreter lock held, computed without it on up to `threads` threads,
// then finished with the lock again, with a look at the signals in between,
// so that Ctrl-C stops a long call within one block.
#pragma once

#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <functional>

namespace eolica::python {

/// Fewer rows than this per thread are not worth a thread's start.
inline constexpr std::size_t kMinRowsPerThread = 16384;
/// Rows per thread computed between two visits to the interpreter.
inline constexpr std::size_t kBlockRowsPerThread = 65536;

/// Into how many parts, each for one thread, the blocks of a call of n rows
/// are split, for `threads` threads (0: one per processor this process may
/// use). Example: PartsFor(100, 8) is 1; PartsFor(1 << 20, 8) is 8.
std::size_t PartsFor(std::size_t n, unsigned threads);

/// Runs work(part) for every part of [0, parts), each part but the first on
/// a thread of its own, and returns once all are done, rethrowing the first
/// part's failure. A thread the system will not start leaves its part to
/// the calling thread, so the work is done whatever the process's thread
/// limit. Call without the interpreter lock when work does not need it.
void RunParts(std::size_t parts, const std::function<void(std::size_t)>& work);

/// Runs a call of n rows in blocks of up to kBlockRowsPerThread × parts rows.
/// For each block starting at `first`, with the interpreter lock held,
/// gather(first, last) prepares rows [first, last) and returns where the
/// block really ends (after first, at most last); then, without the lock,
/// compute(part, begin, end) computes each part's contiguous rows; then
/// finish(first, end), with the lock again. Between blocks a pending signal
/// raises its Python exception (KeyboardInterrupt for Ctrl-C), and nothing
/// more is computed.
template <class Gather, class Compute, class Finish>
void RunBlocks(std::size_t n, std::size_t parts, Gather&& gather, Compute&& compute, Finish&& finish) {
    const std::size_t block = kBlockRowsPerThread * parts;
    for (std::size_t first = 0; first < n;) {
        const std::size_t end = gather(first, std::min(n, first + block));
        const std::size_t rows = end - first;
        {
            pybind11::gil_scoped_release unlocked;
            RunParts(parts, [&](std::size_t part) {
                compute(part, first + rows * part / parts, first + rows * (part + 1) / parts);
            });
        }
        finish(first, end);
        if (PyErr_CheckSignals() != 0) throw pybind11::error_already_set();
        first = end;
    }
}

}  // namespace eolica::python
