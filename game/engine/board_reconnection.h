#pragma once

#include <memory>

#include <allegro5/allegro_font.h>

#include "board_search.h"
#include "board_watch.h"
#include "kestova_usb_device.h"
#include "usb_context.h"

// Brings the one-player game's lost board back. The board device closes
// itself when it is unplugged; a BoardSearch looks for the first board
// listed again and, when it is back, puts the new device into the game's
// slot and prints "Kestova Board connected again.\n". Main thread only.
class BoardReconnection final : public BoardWatch {
public:
    // Both are borrowed and must outlive this object.
    BoardReconnection(UsbContext& usb, std::unique_ptr<KestovaUsbDevice>& board);

    // Once per frame, before the scene runs; `now` is a monotonic time in
    // seconds.
    void update(double now) override;

    // While the board is gone: "BOARD DISCONNECTED" centred near the top of
    // the window, over whatever the scene drew.
    void drawNotice(const ALLEGRO_FONT* font) const override;

private:
    UsbContext& usb;
    std::unique_ptr<KestovaUsbDevice>& board;
    BoardSearch search;
};
