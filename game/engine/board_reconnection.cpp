#include "board_reconnection.h"

#include <cstdio>

#include "screen_layout.h"

namespace {
bool isConnected(const std::unique_ptr<KestovaUsbDevice>& board) {
    return board != nullptr && board->isOpen();
}
}  // namespace

BoardReconnection::BoardReconnection(UsbContext& usb, std::unique_ptr<KestovaUsbDevice>& board)
    : usb(usb), board(board) {}

void BoardReconnection::update(double now) {
    if (!schedule.searchDue(isConnected(board), now)) return;
    const OpenFailureReport report =
        openFailureReported ? OpenFailureReport::Silent : OpenFailureReport::Printed;
    // findBoard replaces the closed device only when it opened a new one.
    if (usb.findBoard(board, report)) {
        std::fputs("Kestova Board connected again.\n", stdout);
        openFailureReported = false;
    } else if (usb.lastOpenError() != 0) {
        openFailureReported = true;
    }
}

void BoardReconnection::drawNotice(const ALLEGRO_FONT* font) const {
    if (isConnected(board) || font == nullptr) return;
    al_draw_text(font, al_map_rgb(255, 0, 0), kDisconnectNoticeText.x, kDisconnectNoticeText.y,
                 ALLEGRO_ALIGN_CENTRE, "BOARD DISCONNECTED");
}
