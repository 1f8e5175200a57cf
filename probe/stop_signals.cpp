#include "stop_signals.h"

#include <pthread.h>

StopSignals::StopSignals() {
    sigemptyset(&stopSet_);
    sigaddset(&stopSet_, SIGINT);
    sigaddset(&stopSet_, SIGTERM);
    blocked_ = pthread_sigmask(SIG_BLOCK, &stopSet_, &previousMask_) == 0;
}

StopSignals::~StopSignals() { restoreDefault(); }

void StopSignals::waitForStop() const {
    // sigwait fails only for an invalid set, which stopSet_ never is.
    int received = 0;
    sigwait(&stopSet_, &received);
}

void StopSignals::restoreDefault() {
    if (blocked_) {
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        blocked_ = false;
    }
}
