#pragma once

#include <signal.h>

// SIGINT and SIGTERM end the reading cleanly instead of killing the probe.
// While an instance lives, both are blocked in the creating thread and in
// every thread started after it (libusb's own included), so they stay
// pending until waitForStop takes one: no signal handler runs, and all the
// stopping work happens on an ordinary thread. Create it first in main.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Blocks the calling thread until SIGINT or SIGTERM arrives.
    void waitForStop() const;

    // Gives the calling thread its former signal mask back, so that a
    // signal once more ends the process at once (before a pause, where the
    // probe has nothing left to stop cleanly).
    void restoreDefault();

private:
    sigset_t stopSet_{};
    sigset_t previousMask_{};
    bool blocked_ = false;
};
