/*
 * Carries one seat from its board's bytes to a crosshair, the same way for a polled and a
 * background-read board. readSeat fills the reading, followSeat sends it through the aim that
 * buildMatchAim made, and the results land in the fields the view refers to. The aim must
 * therefore exist before followSeat is called.
 */
#include "seat.h"

#include "screen_layout.h"
#include "sprite_geometry.h"

bool boardOpen(const std::unique_ptr<KestovaUsbDevice>& board) {
    return board != nullptr && board->isOpen();
}

bool seatConnected(const SeatView& seat) { return boardOpen(seat.board); }

void startReadingSeat(SeatView& seat) {
    if (seat.how != SeatReading::Background || !seatConnected(seat)) return;
    if (!seat.board->startReader(ReaderPace::OnePerCopy)) seat.board->close();
}

bool readSeat(SeatView& seat) {
    if (!seatConnected(seat)) return false;
    if (seat.how == SeatReading::Poll) {
        seat.board->poll(seat.recordBuffer.data());
        // The poll itself can find the board gone and close it, so the connection is checked again
        // before the buffer is parsed.
        if (!seatConnected(seat)) return false;
    } else if (!seat.board->copyLatest(seat.recordBuffer.data())) {
        return false;
    }
    return parseBoardRecord(seat.recordBuffer, seat.reading);
}

void followSeat(SeatView& seat, const BoardReading& reading, double seconds) {
    MatchAiming& aiming = seat.aiming;
    // Dereferences the aim unchecked: callers must make sure that it is set.
    const AimedPoints points =
        pointsOf(*aiming.aim, aiming.smoothing, reading.yaw, reading.pitch, seconds);
    aiming.shotX = crosshairCornerFor(points.raw.x);
    aiming.shotY = crosshairCornerFor(points.raw.y);
    seat.crosshairX = crosshairCornerFor(points.shown.x);
    seat.crosshairY = crosshairCornerFor(points.shown.y);
}

AimModel fixedSeatModel(double centreYaw, double centrePitch) {
    return AimModel(kViewDistance, kPhysicalWidth, kPhysicalHeight, centreYaw, centrePitch,
                    kWindowWidth * 1.0, kWindowHeight * 1.0);
}

void buildMatchAim(SeatView& seat, bool fittedAim, const AimModel& fixedSeat) {
    FittedAimState& fitted = seat.fitted;
    if (fittedAim && fitted.fit) {
        // An aim already built from this fit for the preview is kept as it is; otherwise the
        // stored fit is centred on this calibration's reading.
        if (!fitted.aimFromThisFit)
            seat.aiming.aim.emplace(FittedAimModel(*fitted.fit, seat.centreYaw, seat.centrePitch));
    } else {
        seat.aiming.aim.emplace(fixedSeat);
    }
    // The mark holds for one match start, so a later match with the same fit builds its aim from
    // its own centre.
    fitted.aimFromThisFit = false;
    // Drops what the smoothing gathered before the match, so old readings do not pull on the first
    // crosshair positions.
    if (seat.aiming.smoothing) seat.aiming.smoothing->reset();
}
