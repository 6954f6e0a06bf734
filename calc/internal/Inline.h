// SPDX-License-Identifier: MIT
// The calculation's one inlining policy. Internal to the calculation.
#pragma once

#include <cassert>

// Forced inline where speed is asked for: the steps of a press, a read and
// a write that the calculation chains. A build for size (the module the
// browser page carries) leaves the choice to the compiler.
#if defined(__OPTIMIZE_SIZE__)
#define EOLICA_INLINE inline
#else
#define EOLICA_INLINE [[gnu::always_inline]] inline
#endif

// Tells the compiler a condition that the code proves (a quotient's top bit,
// say), so that the checks of a shared routine that it makes true drop out
// of the inlined copy. Asserted where assertions are on.
#if defined(NDEBUG)
#define EOLICA_ASSUME(condition) \
    do {                          \
        if (!(condition)) __builtin_unreachable(); \
    } while (false)
#else
#define EOLICA_ASSUME(condition) assert(condition)
#endif
