// SPDX-License-Identifier: MIT
#include "Blocks.h"

#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "Processors.h"

namespace eolica::python {

// Decides how many parts a call is worth and runs them, the first on the calling thread. With
// 40000 rows and 8 threads, 40000 / 16384 gives 2 parts; 0 rows still give 1.
std::size_t PartsFor(std::size_t n, unsigned threads) {
    if (threads == 0) threads = AllowedProcessors();
    return std::clamp<std::size_t>(n / kMinRowsPerThread, 1, threads);
}

void RunParts(std::size_t parts, const std::function<void(std::size_t)>& work) {
    std::vector<std::exception_ptr> failures(parts);
    // An exception leaving a thread's function would end the process, so each part keeps its own
    // in its own slot, with no locking.
    auto run = [&](std::size_t part) noexcept {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::size_t started = 1;  // part 0 is the calling thread's
    try {
        threads.reserve(parts - 1);
        // started advances only after a thread exists, so after a failure it names the first part
        // without one.
        for (; started < parts; ++started) threads.emplace_back(run, started);
    } catch (const std::system_error&) {
        // No more threads for this process: the parts left are done here.
    } catch (const std::bad_alloc&) {
    }
    run(0);
    for (std::size_t part = started; part < parts; ++part) run(part);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace eolica::python
