#pragma once

#include <signal.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "fd_owner.h"

namespace signals {

// Takes signals as data instead of through a handler. While an instance
// lives, its signals are blocked in the creating thread and in every thread
// started after it (libusb's and umockdev's included), so they stay pending
// until they are read from fd(): no handler runs, and all the work a signal
// asks for happens on an ordinary thread. Create it first in main, before
// any thread exists; there is one per process.
class StopSignals {
public:
    // What the calling thread's mask becomes when the instance goes.
    enum class Afterwards {
        RestoreMask,  // a signal once more does what its disposition says
        KeepBlocked,  // a late signal changes nothing in how the program ends
    };

    explicit StopSignals(std::initializer_list<int> taken,
                         Afterwards afterwards = Afterwards::RestoreMask);
    explicit StopSignals(const std::vector<int>& taken,
                         Afterwards afterwards = Afterwards::RestoreMask);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Empty unless the signalfd could not be made.
    const std::string& error() const { return error_; }
    // Readable (POLLIN) while a taken signal is pending; -1 without one.
    int fd() const { return signalFd_.get(); }
    const sigset_t& taken() const { return taken_; }

    // The next pending signal, taken without waiting; 0 when none is.
    int takePending() const;

    // Blocks the calling thread until a taken signal arrives or wake() is
    // called. Answers the signal, or 0 for a wake.
    int waitForStop() const;

    // Makes waitForStop return (now, or at once when it is called later).
    // Any thread; async-signal-safe.
    static void wake();

    // Gives the calling thread its former signal mask back, so that a
    // signal once more ends the process at once.
    void restoreDefault();

private:
    sigset_t taken_{};
    sigset_t previousMask_{};
    bool blocked_ = false;
    Afterwards afterwards_;
    FdOwner signalFd_;
    FdOwner wakeFd_;  // the one wake() writes to
    std::string error_;
};

}  // namespace signals
