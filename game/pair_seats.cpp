/*
 * Reads a seat's board, finds new presses of its fire button and alternates which seat is read
 * first.
 */
#include "pair_state.h"

bool seatConnected(const Seat& seat) { return seat.board != nullptr && seat.board->isOpen(); }

bool readSeat(Seat& seat) {
    if (!seatConnected(seat)) return false;
    seat.board->poll(seat.recordBuffer.data());
    if (!seatConnected(seat)) return false;
    return parseBoardRecord(seat.recordBuffer, seat.reading);
}

bool firePressedNow(Seat& seat) {
    const bool pressed = seat.reading.firePressed && !seat.fireDown;
    // Updated on each call, so a held button counts once.
    seat.fireDown = seat.reading.firePressed;
    return pressed;
}

std::array<std::size_t, kPairSeats> readingOrder(PairGame& pair) {
    // With firstRead at 0, this call gives {0, 1} and the next {1, 0}.
    const std::size_t first = pair.firstRead;
    pair.firstRead = 1 - first;
    return {first, 1 - first};
}
