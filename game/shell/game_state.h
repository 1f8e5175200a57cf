#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

#include "aim_model.h"
#include "allegro_owners.h"
#include "board_record.h"
#include "end_requests.h"
#include "fitted_aim_state.h"
#include "game_options.h"
#include "kestova_usb_device.h"
#include "match_aiming.h"
#include "pair_state.h"
#include "seat.h"
#include "sound_board.h"
#include "sprites.h"

struct ArcadeSession;

// One frame of the game: draws into the cleared back buffer, may read the
// board, may block the main thread (sleep, poll, wait for release) and picks
// the next frame's scene by assigning GameState::currentScene.
using Scene = void (*)();

void calibrationScene();  // calibration_scene.cpp
void playScene();         // play_scene.cpp
void resultsScene();      // results_scene.cpp
void aimPreviewScene();   // aim_preview_scene.cpp: the fitted aim shown before the prompt

// What the shell lends the scenes: the end requests exist from the window's
// creation on.
struct ShellServices {
    EndRequests* endRequests = nullptr;
};

// Everything the shell and the scenes share. One instance, owned by the shell
// for its whole run (so that the board goes before the USB context) and
// reached through game(). Main thread only.
struct GameState {
    GameState() = default;
    ~GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // The game's own fields, as it always had them.
    double matchEndTime = 60.0;            // game-clock seconds at which the match ends
    bool needNewTarget = true;             // the play scene moves the target, then clears it
    double gameClock = 0.0;                // timestamp of the last timer tick taken
    std::int32_t calibrationStep = 0;      // 0..5; 0 outside calibration
    std::unique_ptr<AimModel> aimModel;    // the current match's; set by calibration
    std::unique_ptr<Crosshair> crosshair;  // made at start-up
    std::unique_ptr<Target> target;        // the match's target, made at start-up
    std::int32_t crosshairX = 0;           // crosshair sprite's top-left corner, window pixels
    std::int32_t crosshairY = 0;
    std::int32_t targetX = 0;  // match target's top-left corner, window pixels
    std::int32_t targetY = 0;
    std::int32_t hitCount = 0;
    std::array<char, 16> timeText{};              // the play scene's label, at most 15 characters
    std::unique_ptr<KestovaUsbDevice> board;      // present from start-up on; may be closed
    FontOwner smallFont;                          // tahoma.ttf, kSmallFontSize
    FontOwner largeFont;                          // tahoma.ttf, kLargeFontSize
    std::array<std::uint8_t, 64> recordBuffer{};  // never cleared between polls
    BoardReading reading;                         // the last record the parser accepted
    Scene currentScene = nullptr;
    double centreYaw = 0.0;  // taken at the middle calibration target
    double centrePitch = 0.0;

    // Later additions, one group each; their defaults leave the game as above.
    GameOptions options;    // what the player chose
    ShellServices shell;    // lent by the shell while its loop runs
    MatchAiming aiming;     // the match's aim, built once, and the shot's point
    FittedAimState fitted;  // with options.fittedAim only
    SoundBoard sound;       // the game's sounds; silent without an audio output
    // With two players on two boards only: their seats, which then hold the
    // boards (`board` above stays empty), and the scenes are the pair's.
    std::unique_ptr<PairGame> pair;
    // With --arcade only: the menu, modes and high scores after the
    // calibration (arcade_session.h).
    std::unique_ptr<ArcadeSession> arcade;

    // The one-player game's seat for the match steps (seat.h): the fields
    // above, its board polled. Only without `pair`.
    SeatView playerSeat();
};

// The running game's state. Valid only while an ActiveGameState is alive.
GameState& game();

// Makes `state` the one that game() returns for the lifetime of this object.
class ActiveGameState {
public:
    explicit ActiveGameState(GameState& state);
    ~ActiveGameState();
    ActiveGameState(const ActiveGameState&) = delete;
    ActiveGameState& operator=(const ActiveGameState&) = delete;
};

// The one-player game's board operations: followSeat, seatConnected and
// readSeat (seat.h) on GameState::playerSeat. The two-player scenes use
// their seats' instead; calling these with two players is a fault, caught
// by an assertion.

// Moves the crosshair so that its picture is centred where `reading`
// points through `aiming.aim` (smoothed, when asked for), and keeps the
// unsmoothed corner in aiming.shotX and shotY for a shot. `seconds` is the
// reading's time.
void followBoard(GameState& state, const BoardReading& reading, double seconds);

// True while the board device holds an open handle.
bool boardConnected();

// One poll of the board into recordBuffer, then parsed into reading; true
// when the parser accepted the buffer. A poll that brings nothing new leaves
// the earlier bytes, which are parsed again. False at once, without a poll,
// while the board is gone, and false when it goes during this poll.
bool readBoard();

// True once the player asked to end the game (Escape, a window close),
// also while the shell's queue still holds older events. False before the
// window exists.
bool endRequested();

// Blocks for `pause`, or less when the player asks to end the game
// meanwhile; false then.
bool pauseUnlessEnded(std::chrono::milliseconds pause);

// Polls until a valid record shows fire released, so that one press acts
// once; returns as well when the board goes or the player asks to end the
// game. At most one poll per 10 ms: a held button or a board that answers
// at once with nothing new (a stall, a short or malformed record) is not
// asked thousands of times a second.
void waitForFireRelease();
