#pragma once

#include <atomic>

// Raised by SIGINT or SIGTERM once `catchStopSignals` ran; the handler does
// nothing else, so the run ends in its own time and still prints its summary.
extern std::atomic<bool> stopRequested;
void catchStopSignals();
