/*
 * Searches for a lost board on a schedule and draws a red notice until one is open again.
 */
#include "board_reconnection.h"

#include <cstdio>

#include "screen_layout.h"

namespace {
// A device that is still held but closed counts as disconnected, just like none.
bool isConnected(const std::unique_ptr<KestovaUsbDevice>& board) {
    return board != nullptr && board->isOpen();
}
}  // namespace

// The owner's pointer is held by reference, so it must outlive this object.
BoardReconnection::BoardReconnection(UsbContext& usb, std::unique_ptr<KestovaUsbDevice>& board)
    : usb(usb), board(board) {}

void BoardReconnection::update(double now) {
    if (!schedule.searchDue(isConnected(board), now)) return;
    // findBoard replaces the closed device only when it opened a new one.
    if (usb.findBoard(board)) std::fputs("Kestova Board connected again.\n", stdout);
}

void BoardReconnection::drawNotice(const ALLEGRO_FONT* font) const {
    if (isConnected(board) || font == nullptr) return;
    al_draw_text(font, al_map_rgb(255, 0, 0), kDisconnectNoticeText.x, kDisconnectNoticeText.y,
                 ALLEGRO_ALIGN_CENTRE, "BOARD DISCONNECTED");
}
