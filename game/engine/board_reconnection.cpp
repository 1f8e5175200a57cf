/*
 * Ties one BoardSearch to the one-player board slot: update may refill the slot, and the notice is
 * drawn from the slot's own state, so it goes as soon as a search succeeds.
 */
#include "board_reconnection.h"

#include <cstdio>

#include "screen_layout.h"
#include "seat.h"

BoardReconnection::BoardReconnection(UsbContext& usb, std::unique_ptr<KestovaUsbDevice>& board)
    : usb(usb), board(board) {}

void BoardReconnection::update(double now) {
    // The empty place accepts a board at whatever port it is listed.
    if (search.update(usb, board, "", now)) std::fputs("Kestova Board connected again.\n", stdout);
}

void BoardReconnection::drawNotice(const ALLEGRO_FONT* font) const {
    if (boardOpen(board) || font == nullptr) return;
    al_draw_text(font, al_map_rgb(255, 0, 0), kDisconnectNoticeText.x, kDisconnectNoticeText.y,
                 ALLEGRO_ALIGN_CENTRE, "BOARD DISCONNECTED");
}
