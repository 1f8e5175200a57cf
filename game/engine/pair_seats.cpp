/*
 * Reads the two seats frame by frame and turns held fire into single presses, using each seat's
 * fireDown and the pair's firstRead as memory between frames.
 */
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
    // With firstRead 0 this frame reads seats 0, 1 and the next 1, 0; each call flips it, so call
    // it once a frame.
    pair.firstRead = 1 - first;
    return {first, 1 - first};
}

std::vector<PairShot> readPairPresses(PairGame& pair, double seconds, bool shotsOnly) {
    std::vector<PairShot> presses;
    for (const std::size_t index : readingOrder(pair)) {
        Seat& seat = pair.seats[index];
        const int number = pair.numbers.of(index);
        // readSeat stands first so that a seat without a number or an aim is still read.
        if (!readSeat(seat) || number == 0 || !seat.aiming.aim) continue;
        SeatView view = seat.view();
        followSeat(view, seat.reading, seconds);
        // firePressedNow runs before the shot test, so a press made with shots disabled is used up
        // and cannot count later while still held.
        if (firePressedNow(seat) && (seat.reading.shotEnabled || !shotsOnly))
            presses.push_back(PairShot{number, seat.aiming.shotX, seat.aiming.shotY});
    }
    return presses;
}
