#pragma once

#include <memory>

#include "board_watch.h"
#include "game_options.h"
#include "kestova_usb_device.h"
#include "pair_state.h"
#include "usb_context.h"

// For the two-player game when the board listed first could not be opened
// (and said so): opens the first board listed that opens, trying each once,
// without a word more. False when none does.
bool findAnotherBoard(UsbContext& usb, std::unique_ptr<KestovaUsbDevice>& board);

// The two-player game's start: `firstBoard`, found as the one-player game
// finds its board, and a second board at another port become the two
// seats (in list order; who is who is decided by fire). With only one
// board attached, or only one that opens, it says so in one line and
// answers nothing: the one-player game goes on with `firstBoard`,
// untouched.
// `secondFailure`: Silent when a board's failure to open was said already.
std::unique_ptr<PairGame> startPairGame(
    UsbContext& usb, std::unique_ptr<KestovaUsbDevice>& firstBoard, const GameOptions& options,
    const UserFiles& files, OpenFailureReport secondFailure = OpenFailureReport::Printed);

// Brings each seat's lost board back, as BoardReconnection does for one
// board: at most once a second per seat, a board at the seat's own port is
// opened as that seat's ("Kestova Board connected again (PLAYER 2).", or
// without the name for a board that has not fired yet);
// meanwhile the notice names the player who is away ("PLAYER 2
// DISCONNECTED"). Main thread only.
class SeatReconnection final : public BoardWatch {
public:
    // Both borrowed; they must outlive this object.
    SeatReconnection(UsbContext& usb, PairGame& pair);
    void update(double now) override;
    void drawNotice(const ALLEGRO_FONT* font) const override;

private:
    UsbContext& usb;
    PairGame& pair;
};

// "PLAYER 2", or "BOARD" for a seat that has not fired yet.
std::string seatName(const PairGame& pair, std::size_t seat);
