#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "fd_owner.h"
#include "kestova_usb_device.h"

// One request of the board's background reader as it ended, with the
// record it published, if any.
struct Arrival {
    std::chrono::steady_clock::time_point ended;
    int result = 0;       // bytes received, or a LIBUSB_ERROR code
    bool copied = false;  // `record` holds the published record
    std::array<std::uint8_t, 64> record{};
};

// Hands the reader's requests to the main loop: the reader's thread pushes
// (copying the record before the next request can replace it) and wakes a
// descriptor that the main loop polls next to its stop signals. Owns the
// descriptor.
class RecordInbox {
public:
    RecordInbox();
    RecordInbox(const RecordInbox&) = delete;
    RecordInbox& operator=(const RecordInbox&) = delete;

    bool ready() const { return static_cast<bool>(wakeFd_); }
    int fd() const { return wakeFd_.get(); }

    // Tells `board`'s reader to fill this inbox; before its startReader.
    void listenTo(KestovaUsbDevice& board);

    // All that arrived since the last take, in order; clears the wake.
    std::vector<Arrival> take();

private:
    void push(const Arrival& arrival);

    FdOwner wakeFd_;
    std::mutex mutex_;
    std::vector<Arrival> arrivals_;  // guarded by mutex_
};
