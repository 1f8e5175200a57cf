#pragma once

#include <atomic>
#include <chrono>
#include <functional>

#include "kestova_usb_device.h"
#include "sample.h"

// How a run ended.
enum class RunEnd {
    TimeUp,       // the seconds asked for have passed
    Interrupted,  // the stop flag was raised (Ctrl+C)
    Unplugged,    // the board went away
    NotStarted,   // the reader cannot run on the device (it has no buffers)
};

struct RunResult {
    RunEnd end = RunEnd::TimeUp;
    double seconds = 0.0;  // how long it measured
};

// Runs the board's background reader for a while and turns each of its
// requests into a Sample: the reader's report gives the result and the
// time, `copyLatest` the record a whole answer published.
//
// `onSample` gets every sample in order, `onTick` the seconds elapsed about
// every `tickEvery`; both on the calling thread, which otherwise sleeps
// until the reader reports. `stop` may be raised from a signal handler; it
// is looked at at least every `tickEvery`. The board's reader is stopped and
// joined before `measure` returns.
RunResult measure(KestovaUsbDevice& board, double seconds, const std::atomic<bool>& stop,
                  const std::function<void(const Sample&)>& onSample,
                  const std::function<void(double)>& onTick, std::chrono::milliseconds tickEvery);
