#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "aim_model.h"
#include "board_record.h"
#include "fitted_aim_state.h"
#include "kestova_usb_device.h"
#include "match_aiming.h"

// How a seat's board is read in a frame.
enum class SeatReading {
    // One synchronous poll per read, waiting for the answer: the
    // one-player game as it always read its board.
    Poll,
    // The newest record of the board's paced background reader, without
    // waiting (see ReaderPace::OnePerCopy): with two boards, so that one
    // slow board never holds up the other's frames.
    Background,
};

// One player at one board, as every match step sees it: the fields it
// reads and writes, wherever they are kept. The one-player game binds it to
// GameState's own fields (GameState::playerSeat), the two-player game to
// each of its Seats (Seat::view). Borrowed references; valid while their
// owner lives. Main thread.
struct SeatView {
    std::unique_ptr<KestovaUsbDevice>& board;  // closed while the board is away
    std::array<std::uint8_t, 64>& recordBuffer;
    BoardReading& reading;  // the last record the parser accepted
    double& centreYaw;      // taken at the middle calibration target
    double& centrePitch;
    std::int32_t& crosshairX;  // the crosshair's drawn corner, window pixels
    std::int32_t& crosshairY;
    std::int32_t& hits;  // in the current or last match
    MatchAiming& aiming;
    FittedAimState& fitted;
    SeatReading how;
};

// True while `board` holds an open handle: the board is there.
bool boardOpen(const std::unique_ptr<KestovaUsbDevice>& board);

// True while the seat's board holds an open handle.
bool seatConnected(const SeatView& seat);

// Starts the board's paced background reader for a seat read in the
// background; a board that cannot be read so is closed, to be looked for
// again as a lost one. Nothing for a seat that polls.
void startReadingSeat(SeatView& seat);

// One record of the seat's board into recordBuffer, parsed into reading;
// true when the parser accepted it. A poll that brings nothing new, or a
// background reader that has nothing newer, leaves the earlier bytes, which
// are parsed again. False at once while the board is away (and, read in
// the background, before its first answer).
bool readSeat(SeatView& seat);

// Moves the seat's crosshair corner where `reading` points through its
// match aim (smoothed, when asked for) and keeps the unsmoothed corner in
// aiming.shotX and shotY for a shot. `seconds` is the reading's time.
void followSeat(SeatView& seat, const BoardReading& reading, double seconds);

// The fixed seat's aim model centred on the reading taken at the middle
// calibration target.
AimModel fixedSeatModel(double centreYaw, double centrePitch);

// The match's aim, built once as the match starts: the fit (made in this
// calibration, which built it already for its preview, or kept and centred
// anew) when the fitted aim is on and the seat has one, else `fixedSeat`.
// Starts the smoothing afresh.
void buildMatchAim(SeatView& seat, bool fittedAim, const AimModel& fixedSeat);
