#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "boardemu/device_setup.h"

namespace boardemu {

using Clock = std::chrono::steady_clock;

enum class EventKind {
    Plugged,      // the device appeared (added or plugged in again)
    Unplugged,    // the device went away
    Opened,       // a program opened the node and sent its first ioctl
    Claim,        // CLAIMINTERFACE; `error` is the errno answered (0: claimed)
    Release,      // RELEASEINTERFACE
    DriverQuery,  // GETDRIVER; `text` is the driver reported, `error` ENODATA when none
    Detach,       // USBDEVFS_DISCONNECT through USBDEVFS_IOCTL; `error` as answered
    Attach,       // USBDEVFS_CONNECT
    Request,      // a control URB was submitted; `setup` holds its setup packet
    Answer,       // that URB was handed back: `status`, `data` (the bytes delivered)
    Discard,      // the program cancelled a pending URB (time-out or cancel)
    // Programs hold `count` of the 50 descriptor slots that umockdev's
    // preload has for emulated nodes (each failed open keeps one for good;
    // at the open after the last the program aborts). Once, at 40.
    DescriptorsLow,
};

// The 8 bytes that open every control transfer.
struct SetupPacket {
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;
};

struct Event {
    Clock::time_point time;  // monotonic
    EventKind kind = EventKind::Plugged;
    DeviceId device = kNoDevice;
    int interfaceNumber = -1;        // Claim, Release, DriverQuery, Detach, Attach
    int error = 0;                   // errno answered to the ioctl, 0 on success
    int status = 0;                  // Answer: URB status (0, -EPIPE, -ENOENT, -ESHUTDOWN)
    std::uint64_t urb = 0;           // Request, Answer, Discard: serial that links them
    SetupPacket setup;               // Request, Answer, Discard
    std::vector<std::uint8_t> data;  // Answer: what the program received
    std::string text;                // DriverQuery: driver name reported
    int count = 0;                   // DescriptorsLow: slots held
};

const char* eventKindName(EventKind kind);

// One line without line end, e.g.
// "0.012345 dev 1 answer urb 3 c0 123 0 0 26 status 0 \"+000.00 +000.00 +000.00 FF\"".
// `origin` is the instant counted as 0.
std::string formatEvent(const Event& event, Clock::time_point origin);

// Everything the emulated devices saw, in order. Thread-safe: events are
// appended on umockdev's worker thread and on the thread that plugs and
// unplugs; any thread may read or wait.
class EventLog {
public:
    EventLog() = default;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void append(const Event& event);

    std::vector<Event> snapshot() const;
    std::size_t count(EventKind kind, DeviceId device = kNoDevice) const;  // kNoDevice: any
    void clear();

    // Waits until `condition` holds for the events so far, at most `timeout`.
    // `condition` runs with the log locked: it must not call back into it.
    bool waitUntil(const std::function<bool(const std::vector<Event>&)>& condition,
                   std::chrono::milliseconds timeout) const;
    // Waits until at least `n` events of `kind` (for `device`, or any) exist.
    bool waitForCount(EventKind kind, std::size_t n, std::chrono::milliseconds timeout,
                      DeviceId device = kNoDevice) const;

    // Called for every appended event, in log order, on the appending thread
    // (readers are not blocked meanwhile). Keep it short: it may run on
    // umockdev's worker thread, which serves every device. It must not append
    // or set a listener. Pass {} to remove it.
    void setListener(std::function<void(const Event&)> listener);

    // false: events go to the listener only and are not kept (a long run
    // at thousands of answers a second would otherwise grow without end).
    void setKeeping(bool keep);

private:
    std::mutex appendMutex_;  // serialises appends and the listener calls
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Event> events_;                   // guarded by mutex_
    bool keeping_ = true;                         // guarded by mutex_
    std::function<void(const Event&)> listener_;  // guarded by appendMutex_
};

}  // namespace boardemu
