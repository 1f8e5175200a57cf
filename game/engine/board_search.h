#pragma once

#include <memory>
#include <string>

#include "kestova_usb_device.h"
#include "reconnect_schedule.h"
#include "usb_context.h"

// Looks for one seat's lost board again, the same way for every seat: not
// in the frame that finds it gone, then at most once a second until it is
// back. A board that is listed but cannot be opened is reported by the
// first search that meets it; the searches after it stay silent until the
// board is connected again. A search costs one device enumeration (and an
// open when the board is listed), never a wait. Main thread.
class BoardSearch {
public:
    // Once per frame with the seat's board slot and a monotonic time in
    // seconds. `place` names the port a board must be at to be this seat's
    // (empty: the first board listed). True when a board was opened into
    // `board` now; the caller says so.
    bool update(UsbContext& usb, std::unique_ptr<KestovaUsbDevice>& board, const std::string& place,
                double now);

private:
    ReconnectSchedule schedule{1.0};
    bool openFailureReported = false;  // in the current time away
};
