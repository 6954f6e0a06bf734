// SPDX-License-Identifier: MIT
#include "Interruption.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#endif

#include <atomic>
#include <cstring>

namespace eolica::batch {
namespace {

std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler sets it");

#ifdef _WIN32
// Ctrl+C or Ctrl+Break: remembered as SIGINT, and the process goes on, so
// that it writes its finished rows and removes -o's temporary file. The
// console's other events (its window closed, a log-off) are left to the
// system.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    int none = 0;
    caught.compare_exchange_strong(none, 2);
    return TRUE;
}
#else
constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnInterruption(int signal) {
    int none = 0;
    caught.compare_exchange_strong(none, signal);
}

sigset_t CaughtSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kCaught) sigaddset(&set, signal);
    return set;
}
#endif

}  // namespace

void CatchInterruptions() {
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
    for (const int signal : kCaught) {
        struct sigaction before{};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action{};
        action.sa_handler = OnInterruption;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a read waiting for a terminal or a pipe returns,
        // so that the run stops taking rows.
        action.sa_flags = 0;
        ::sigaction(signal, &action, nullptr);
    }
#endif
}

int InterruptingSignal() { return caught.load(); }

void EndByInterruption() {
#ifdef _WIN32
    // The status of a program that Ctrl+C ended.
    if (caught.load() != 0) ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
#else
    const int signal = caught.load();
    if (signal == 0) return;
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
#endif
}

KeepInterruptionsAway::KeepInterruptionsAway() {
#ifndef _WIN32
    static_assert(sizeof(sigset_t) <= sizeof saved_, "room for a signal mask");
    const sigset_t set = CaughtSet();
    sigset_t before;
    restore_ = ::pthread_sigmask(SIG_BLOCK, &set, &before) == 0;
    std::memcpy(saved_, &before, sizeof before);
#endif
}

KeepInterruptionsAway::~KeepInterruptionsAway() {
#ifndef _WIN32
    if (!restore_) return;
    sigset_t before;
    std::memcpy(&before, saved_, sizeof before);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
}

}  // namespace eolica::batch
