// SPDX-License-Identifier: MIT
#include "Processors.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <thread>

namespace eolica {

// Counts the processors in the affinity mask on Linux; elsewhere, or when that call fails, it
// takes the hardware thread count, which may itself be 0, hence the floor.
unsigned AllowedProcessors() {
    unsigned count = 0;
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        count = static_cast<unsigned>(CPU_COUNT(&allowed));
    }
#endif
    if (count == 0) count = std::thread::hardware_concurrency();
    return std::max(count, 1U);
}

}  // namespace eolica
