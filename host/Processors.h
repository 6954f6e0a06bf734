// SPDX-License-Identifier: MIT
// The processors this process may run on, for the front ends that spread
// their rows over threads.
#pragma once

namespace eolica {

/// The processors this process may run on (its affinity where the system
/// tells it, else the hardware's threads), at least 1.
/// Example: under `taskset -c 0` it is 1.
unsigned AllowedProcessors();

}  // namespace eolica
