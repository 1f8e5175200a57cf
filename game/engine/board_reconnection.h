#pragma once

#include <memory>

#include <allegro5/allegro_font.h>

#include "board_watch.h"
#include "kestova_usb_device.h"
#include "reconnect_schedule.h"
#include "usb_context.h"

// Brings a lost board back. The board device closes itself when it is
// unplugged; from then on, at most once a second, a frame looks for the board
// again and, when it is back, puts the new device into the game's slot and
// prints "Kestova Board connected again.\n". A board that is listed but
// cannot be opened is reported by the first search that meets it; the
// searches after it stay silent until the board is connected again. Main
// thread only.
class BoardReconnection final : public BoardWatch {
public:
    // Both are borrowed and must outlive this object.
    BoardReconnection(UsbContext& usb, std::unique_ptr<KestovaUsbDevice>& board);

    // Once per frame, before the scene runs; `now` is a monotonic time in
    // seconds. A search costs one device enumeration (and an open when the
    // board is listed), never a wait.
    void update(double now) override;

    // While the board is gone: "BOARD DISCONNECTED" centred near the top of
    // the window, over whatever the scene drew.
    void drawNotice(const ALLEGRO_FONT* font) const override;

private:
    UsbContext& usb;
    std::unique_ptr<KestovaUsbDevice>& board;
    ReconnectSchedule schedule{1.0};
    bool openFailureReported = false;  // in the current time away
};
