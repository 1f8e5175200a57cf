#include "pair_state.h"

bool seatConnected(const Seat& seat) { return seat.board != nullptr && seat.board->isOpen(); }

void startReadingSeat(Seat& seat) {
    if (!seat.board->startReader(ReaderPace::OnePerCopy)) seat.board->close();
}

bool readSeat(Seat& seat) {
    if (!seatConnected(seat) || !seat.board->copyLatest(seat.recordBuffer.data())) return false;
    return parseBoardRecord(seat.recordBuffer, seat.reading);
}

bool firePressedNow(Seat& seat) {
    const bool pressed = seat.reading.firePressed && !seat.fireDown;
    seat.fireDown = seat.reading.firePressed;
    return pressed;
}

std::array<std::size_t, kPairSeats> readingOrder(PairGame& pair) {
    const std::size_t first = pair.firstRead;
    pair.firstRead = 1 - first;
    return {first, 1 - first};
}
