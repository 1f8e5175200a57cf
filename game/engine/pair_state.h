#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board_record.h"
#include "board_search.h"
#include "fitted_aim_state.h"
#include "kestova_usb_device.h"
#include "match_aiming.h"
#include "pair_rules.h"
#include "seat.h"
#include "sprites.h"

// One board of the two-player game and the player who holds it. A seat is
// known by its board's port: a board back at that port is the same player.
// Its board is read in the background, one record a frame, so that a slow
// or silent board never holds up the other player's frames.
struct Seat {
    std::unique_ptr<KestovaUsbDevice> board;  // closed while the board is away
    std::string location;                     // the board's port, as location() names it
    std::array<std::uint8_t, 64> recordBuffer{};
    BoardReading reading;       // the last record the parser accepted
    bool fireDown = false;      // that record showed fire held: a press is a change to down
    bool shotThisStep = false;  // the calibration target shown has this seat's shot
    bool beganAgain = false;    // that shot failed its fit or doubted its centre
    double centreYaw = 0.0;     // taken at the middle calibration target
    double centrePitch = 0.0;
    FittedAimState fitted;        // with GameOptions::fittedAim only
    MatchAiming aiming;           // this player's own aim in the match
    std::int32_t crosshairX = 0;  // the crosshair's drawn corner, window pixels
    std::int32_t crosshairY = 0;
    std::int32_t hits = 0;
    BoardSearch search;  // for this seat's board, at its own port

    // What the match steps read and write of this seat.
    SeatView view() {
        return SeatView{board,
                        recordBuffer,
                        reading,
                        centreYaw,
                        centrePitch,
                        crosshairX,
                        crosshairY,
                        hits,
                        aiming,
                        fitted,
                        SeatReading::Background};
    }
};

// The two-player game's own state, beside the one-player fields of
// GameState, which it leaves alone (their board slot is empty meanwhile).
struct PairGame {
    std::array<Seat, kPairSeats> seats;
    PlayerNumbers numbers;
    // Player 1's crosshair (red) and player 2's (sky blue), made at start-up.
    std::array<std::unique_ptr<Crosshair>, kPairSeats> crosshairs;
    std::size_t firstRead = 0;  // the seat read first in this frame; alternates
};

// The two-player scenes (pair_calibration_scene.cpp, pair_play_scene.cpp,
// pair_results_scene.cpp), which take the place of the one-player ones.
void pairCalibrationScene();
void pairPlayScene();
void pairResultsScene();

// True while the seat's board holds an open handle.
bool seatConnected(const Seat& seat);

// This frame's record of the seat's board (readSeat on its view): the
// newest its reader brought, without waiting. Each scene reads every seat
// once a frame, which asks the board for the next frame's record.
bool readSeat(Seat& seat);

// After readSeat answered true: whether fire went down with this record
// (it was up in the record before), so that one press acts once without
// waiting for the release while the other board is still read.
bool firePressedNow(Seat& seat);

// The seats in this frame's reading order, which alternates from frame to
// frame so that neither player is always read first.
std::array<std::size_t, kPairSeats> readingOrder(PairGame& pair);

// Reads each playing seat once, in this frame's order, moves its crosshair,
// and answers the presses of fire that went down with it: the player's
// number and where the raw reading points. With `shotsOnly`, only presses
// with shots enabled.
std::vector<PairShot> readPairPresses(PairGame& pair, double seconds, bool shotsOnly);
