#pragma once

#include <signal.h>

// SIGINT and SIGTERM end boardpointer cleanly: while an instance lives both
// are blocked in the creating thread and in every thread started after it
// (libusb's and the reader's included), and a descriptor reads them, which
// the main loop polls with its other work. No handler runs, so releasing the
// buttons happens on the main thread. Create it first in main; one per process.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool ready() const { return blocked_ && fd_ >= 0; }
    int fd() const { return fd_; }  // readable once a stop signal is pending

private:
    sigset_t stopSet_{};
    bool blocked_ = false;
    int fd_ = -1;
};
