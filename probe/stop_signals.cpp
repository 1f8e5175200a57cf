#include "stop_signals.h"

#include <atomic>
#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Counts the wakes not yet taken; owned by the one StopSignals.
std::atomic<int> wakeFd{-1};

}  // namespace

StopSignals::StopSignals() {
    sigemptyset(&stopSet_);
    sigaddset(&stopSet_, SIGINT);
    sigaddset(&stopSet_, SIGTERM);
    blocked_ = pthread_sigmask(SIG_BLOCK, &stopSet_, &previousMask_) == 0;
    signalFd_ = signalfd(-1, &stopSet_, SFD_CLOEXEC);
    wakeFd.store(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

StopSignals::~StopSignals() {
    restoreDefault();
    const int fd = wakeFd.exchange(-1);
    if (fd >= 0) {
        close(fd);
    }
    if (signalFd_ >= 0) {
        close(signalFd_);
    }
}

int StopSignals::waitForStop() const {
    if (signalFd_ < 0) {
        // Without a signalfd the signals can still be taken, only no wake.
        int received = 0;
        sigwait(&stopSet_, &received);
        return received;
    }
    pollfd fds[2] = {{signalFd_, POLLIN, 0}, {wakeFd.load(), POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 0;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            signalfd_siginfo info{};
            if (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                return static_cast<int>(info.ssi_signo);
            }
        }
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            if (read(fds[1].fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
                return 0;
            }
        }
    }
}

void StopSignals::wake() {
    const int fd = wakeFd.load();
    if (fd >= 0) {
        const std::uint64_t one = 1;
        // Fails only when the counter is full, and then a wake is pending.
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
    }
}

void StopSignals::restoreDefault() {
    if (blocked_) {
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        blocked_ = false;
    }
}
