#pragma once

#include <signal.h>

// SIGINT and SIGTERM end the reading cleanly instead of killing the probe.
// While an instance lives, both are blocked in the creating thread and in
// every thread started after it (libusb's own included), so they stay
// pending until waitForStop takes one: no signal handler runs, and all the
// stopping work happens on an ordinary thread. Create it first in main;
// there is one per process.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Blocks the calling thread until SIGINT or SIGTERM arrives or wake()
    // is called. Answers the signal, or 0 for a wake.
    int waitForStop() const;

    // Makes waitForStop return (now, or at once when it is called later).
    // Any thread; async-signal-safe.
    static void wake();

    // Gives the calling thread its former signal mask back, so that a
    // signal once more ends the process at once: after the first stop
    // signal, so that a second one ends a probe whose output blocks, and
    // before a pause, where the probe has nothing left to stop cleanly.
    void restoreDefault();

private:
    sigset_t stopSet_{};
    sigset_t previousMask_{};
    bool blocked_ = false;
    int signalFd_ = -1;  // reads the blocked stop signals; owned
};
