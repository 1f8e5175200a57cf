/*
 * Blocks the given signals in the constructing thread and takes them one at a time through a
 * signalfd, so no handler runs. waitForStop() polls that descriptor beside an eventfd, which
 * wake() reaches through the shared wakeFd. Threads inherit the blocked mask only if started after
 * construction; an earlier one that leaves a signal unblocked can still have it delivered there.
 */
#include "signals/stop_signals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace signals {
namespace {

// The wake counter of the live StopSignals, for wake() from any thread.
std::atomic<int> wakeFd{-1};

}  // namespace

StopSignals::StopSignals(std::initializer_list<int> taken, Afterwards afterwards)
    : StopSignals(std::vector<int>(taken), afterwards) {}

StopSignals::StopSignals(const std::vector<int>& taken, Afterwards afterwards)
    : afterwards_(afterwards) {
    sigemptyset(&taken_);
    for (int sig : taken) sigaddset(&taken_, sig);
    blocked_ = pthread_sigmask(SIG_BLOCK, &taken_, &previousMask_) == 0;
    signalFd_.reset(signalfd(-1, &taken_, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!signalFd_) error_ = std::string("signalfd: ") + std::strerror(errno);
    wakeFd_.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    int none = -1;
    // Published only if no other object holds the slot; wake() reaches just the one that does.
    wakeFd.compare_exchange_strong(none, wakeFd_.get());
}

StopSignals::~StopSignals() {
    if (afterwards_ == Afterwards::RestoreMask) restoreDefault();
    int mine = wakeFd_.get();
    wakeFd.compare_exchange_strong(mine, -1);
}

int StopSignals::takePending() const {
    signalfd_siginfo info{};
    // Non-blocking, so with nothing pending the read fails and the result is 0.
    if (signalFd_ && read(signalFd_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        return static_cast<int>(info.ssi_signo);
    return 0;
}

int StopSignals::waitForStop() const {
    if (!signalFd_) {
        // Without a signalfd the signals can still be taken, only no wake.
        int received = 0;
        sigwait(&taken_, &received);
        return received;
    }
    pollfd fds[2] = {{signalFd_.get(), POLLIN, 0}, {wakeFd_.get(), POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            // Looked at before the counter, so a signal wins over a wake; 0 means another reader
            // took it first.
            if (const int sig = takePending(); sig != 0) return sig;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            // Reading resets the counter: three wakes before this end one wait, not three.
            if (read(wakeFd_.get(), &count, sizeof count) == static_cast<ssize_t>(sizeof count))
                return 0;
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
        // Affects the calling thread only; a signal still pending is delivered now if the earlier
        // mask lets it through.
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        blocked_ = false;
    }
}

}  // namespace signals
