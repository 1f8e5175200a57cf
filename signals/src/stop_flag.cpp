/*
 * Turns the given signals into one process-wide flag, shared by every StopFlag.
 */
#include "signals/stop_flag.h"

#include <signal.h>

namespace signals {
namespace {

std::atomic<bool> stopRaised{false};

extern "C" void raiseStop(int) { stopRaised = true; }

}  // namespace

StopFlag::StopFlag(std::initializer_list<int> signals) {
    struct sigaction action {};
    action.sa_handler = raiseStop;
    sigemptyset(&action.sa_mask);
    // Flags stay zero, without SA_RESTART, so blocking calls can fail with EINTR.
    for (int sig : signals) sigaction(sig, &action, nullptr);
}

const std::atomic<bool>& StopFlag::raised() const { return stopRaised; }

}  // namespace signals
