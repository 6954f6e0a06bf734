// SPDX-License-Identifier: MIT
// The calculation's one inlining policy. Internal to the calculation.
#pragma once

#include <cassert>
#include <cstdio>
#include <cstdlib>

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
// of the inlined copy. Where assertions are on, and in a sanitizer build
// whatever its type, the condition is checked instead: a proof that is ever
// wrong stops the program with the condition and its place, rather than
// letting the compiler build on it.
#if defined(__SANITIZE_ADDRESS__) || defined(EOLICA_CHECK_ASSUMPTIONS)
#define EOLICA_ASSUMPTIONS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define EOLICA_ASSUMPTIONS_CHECKED 1
#endif
#endif
#if !defined(NDEBUG) && !defined(EOLICA_ASSUMPTIONS_CHECKED)
#define EOLICA_ASSUMPTIONS_CHECKED 1
#endif

#if defined(EOLICA_ASSUMPTIONS_CHECKED)
namespace eolica::internal {
[[noreturn]] inline void AssumptionBroken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assumption broken: %s\n", file, line, condition);
    std::abort();
}
}  // namespace eolica::internal
#define EOLICA_ASSUME(condition) \
    do {                          \
        if (!(condition)) ::eolica::internal::AssumptionBroken(#condition, __FILE__, __LINE__); \
    } while (false)
#else
#define EOLICA_ASSUME(condition) \
    do {                          \
        if (!(condition)) __builtin_unreachable(); \
    } while (false)
#endif
