#include "pair_state.h"

bool seatConnected(const Seat& seat) { return boardOpen(seat.board); }

bool readSeat(Seat& seat) {
    SeatView view = seat.view();
    return readSeat(view);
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
