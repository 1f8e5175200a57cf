#include "stop_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

StopSignals::StopSignals() {
    sigemptyset(&stopSet_);
    sigaddset(&stopSet_, SIGINT);
    sigaddset(&stopSet_, SIGTERM);
    blocked_ = pthread_sigmask(SIG_BLOCK, &stopSet_, nullptr) == 0;
    fd_ = signalfd(-1, &stopSet_, SFD_CLOEXEC | SFD_NONBLOCK);
}

StopSignals::~StopSignals() {
    if (fd_ >= 0) close(fd_);
    // The mask stays: a second signal during the last clean-up must not end
    // the process with its status.
}
