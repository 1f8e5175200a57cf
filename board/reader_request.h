#pragma once

#include <chrono>
#include <functional>

// One request of the background reader, as it ended: what a client needs
// to time the board and count its faults.
struct ReaderRequest {
    std::chrono::steady_clock::time_point sent;
    std::chrono::steady_clock::time_point ended;
    // libusb_control_transfer's result: the bytes received (a record of 26
    // was published) or a LIBUSB_ERROR code.
    int result = 0;
};

// Told of every request of the background reader; see
// KestovaUsbDevice::observeReaderRequests.
using ReaderRequestObserver = std::function<void(const ReaderRequest&)>;
