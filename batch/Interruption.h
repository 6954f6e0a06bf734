// SPDX-License-Identifier: MIT
// The batch command interrupted by a signal: SIGINT (Ctrl+C), SIGTERM or
// SIGHUP end the run after every row finished so far is written whole.
#pragma once

namespace eolica::batch {

/// Catches SIGINT, SIGTERM and SIGHUP for the rest of the process: the
/// first one caught is remembered (InterruptingSignal), later ones are
/// remembered no more, and a read or write waiting for its file returns
/// early. A signal the process was started with ignored (nohup, a job in
/// the background) stays ignored. On Windows, Ctrl+C and Ctrl+Break in
/// the console are caught, remembered as SIGINT.
void CatchInterruptions();

/// The first signal caught, or 0.
int InterruptingSignal();

/// Ends the process by the signal caught, its default action restored, as
/// if it had never been caught: a shell sees the status 128 + its number
/// (on Windows, the status of a program Ctrl+C ended, STATUS_CONTROL_C_EXIT).
/// Does nothing when no signal was caught.
void EndByInterruption();

/// Keeps the signals CatchInterruptions catches from the calling thread
/// while it lives, and from the threads it starts meanwhile, so that they
/// reach the thread that reads and writes.
/// Example: { KeepInterruptionsAway away; start the worker threads; }
class KeepInterruptionsAway {
public:
    KeepInterruptionsAway();
    ~KeepInterruptionsAway();
    KeepInterruptionsAway(const KeepInterruptionsAway&) = delete;
    KeepInterruptionsAway& operator=(const KeepInterruptionsAway&) = delete;

private:
    alignas(8) unsigned char saved_[128];  // the thread's signal mask before
    bool restore_ = false;
};

}  // namespace eolica::batch
