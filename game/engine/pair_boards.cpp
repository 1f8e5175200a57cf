/*
 * Sets up the two boards of a pair game and keeps them connected. startPairGame fills both seats
 * and starts their background readers; after that SeatReconnection searches for each seat's board
 * at the port stored in the seat, and starts the reader anew on every device it brings back. Names
 * in messages come from the player numbers, which stay 0 until a seat has one.
 */
#include "pair_boards.h"

#include <cstdio>
#include <set>

#include "fitted_calibration.h"
#include "screen_layout.h"

bool findAnotherBoard(UsbContext& usb, std::unique_ptr<KestovaUsbDevice>& board) {
    // Each board listed is tried once, in list order (a list made anew may
    // have dropped the one that failed); the failure was said already.
    std::set<std::string> tried;
    for (;;) {
        std::string candidate;
        // The filter also notes the place it accepts, which is how the loop learns which board
        // failed to open.
        const auto untried = [&](const std::string& place) {
            if (tried.count(place) != 0) return false;
            candidate = place;
            return true;
        };
        if (usb.findBoardWhere(untried, board, OpenFailureReport::Silent)) return true;
        // Nothing untried was listed, so another round would find nothing either.
        if (candidate.empty()) return false;
        // Each further round excludes one more place, so the loop ends once the listed places are
        // used up.
        tried.insert(candidate);
    }
}

std::unique_ptr<PairGame> startPairGame(UsbContext& usb,
                                        std::unique_ptr<KestovaUsbDevice>& firstBoard,
                                        const GameOptions& options, const UserFiles& files,
                                        OpenFailureReport secondFailure) {
    // `firstBoard` must hold a device here; its place is what keeps the second search from picking
    // the same board.
    const std::string firstPlace = firstBoard->location();
    std::unique_ptr<KestovaUsbDevice> secondBoard;
    if (!usb.findBoardWhere([&](const std::string& place) { return place != firstPlace; },
                            secondBoard, secondFailure)) {
        std::fputs(usb.lastOpenError() != 0
                       ? "Only one Kestova Board can be opened: playing the one-player game.\n"
                       : "Only one Kestova Board is attached: playing the one-player game.\n",
                   stdout);
        return nullptr;
    }
    auto pair = std::make_unique<PairGame>();
    // Ownership moves only once the second board is open, so the early return above leaves the
    // caller's board in place.
    pair->seats[0].board = std::move(firstBoard);
    pair->seats[1].board = std::move(secondBoard);
    for (Seat& seat : pair->seats) {
        seat.location = seat.board->location();
        if (options.fittedAim)
            prepareFittedAim(seat.fitted, seat.location, files.savedAims, options.recalibrate);
        seat.aiming.smoothing = smoothingFor(options);
        SeatView view = seat.view();
        // The reader starts after the board has moved into its seat, because the view refers to
        // the seat's slot. If it cannot start, the board is closed and SeatReconnection treats it
        // as lost.
        startReadingSeat(view);
    }
    return pair;
}

std::string seatName(const PairGame& pair, std::size_t seat) {
    const int number = pair.numbers.of(seat);
    return number == 0 ? "BOARD" : "PLAYER " + std::to_string(number);
}

SeatReconnection::SeatReconnection(UsbContext& usb, PairGame& pair) : usb(usb), pair(pair) {}

void SeatReconnection::update(double now) {
    for (std::size_t index = 0; index < kPairSeats; ++index) {
        Seat& seat = pair.seats[index];
        // Only a board at this seat's own port is this seat's.
        if (!seat.search.update(usb, seat.board, seat.location, now)) continue;
        // A device just opened has no reader yet, and without one the seat's background reads
        // would bring no records.
        SeatView view = seat.view();
        startReadingSeat(view);
        if (pair.numbers.of(index) == 0) {
            std::fputs("Kestova Board connected again.\n", stdout);
        } else {
            std::printf("Kestova Board connected again (%s).\n", seatName(pair, index).c_str());
        }
        std::fflush(stdout);
        // firePressedNow therefore reports nothing until a record shows fire up and a later one
        // shows it down.
        seat.fireDown = true;  // a press held while it came back is not a new one
    }
}

void SeatReconnection::drawNotice(const ALLEGRO_FONT* font) const {
    if (font == nullptr) return;
    float y = kDisconnectNoticeText.y;
    for (std::size_t index = 0; index < kPairSeats; ++index) {
        if (seatConnected(pair.seats[index])) continue;
        const std::string notice = seatName(pair, index) + " DISCONNECTED";
        al_draw_text(font, al_map_rgb(255, 0, 0), kDisconnectNoticeText.x, y, ALLEGRO_ALIGN_CENTRE,
                     notice.c_str());
        // The line moves down only for a seat that is away, so a single notice takes the first
        // line whichever seat it names.
        y += kSmallFontSize + 8.0f;
    }
}
