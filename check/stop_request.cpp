/*
 * Lets SIGINT and SIGTERM set an atomic flag; without SA_RESTART, blocking system calls they
 * interrupt may fail with EINTR.
 */
#include "stop_request.h"

#include <signal.h>

std::atomic<bool> stopRequested{false};

namespace {

extern "C" void raiseStop(int) { stopRequested = true; }

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = raiseStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
