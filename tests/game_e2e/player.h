#pragma once

#include <array>
#include <functional>
#include <optional>

#include "aim_inverse.h"
#include "game_run.h"
#include "screen_reading.h"

// A test player: presses and releases the board's fire button, walks the
// calibration and aims at window pixels through the inverse of the aim model.
// Each action waits until the game has received the board's new record in a
// poll, so the next action meets the game where the last one left it.

// The reading at the middle calibration target in these tests: away from
// zero, so a centre taken from the wrong reading shows.
inline constexpr BoardAngles kCentreReading{12.34, -5.67};

// The calibration targets' top-left corners, step 0 to 4.
struct ScreenCorner {
    int left = 0;
    int top = 0;
};
inline constexpr std::array<ScreenCorner, 5> kCalibrationTargets{
    {{576, 296}, {576, 0}, {576, 592}, {0, 296}, {1152, 296}}};

boardemu::RecordFields boardAt(const BoardAngles& angles, bool shotEnabled, bool firePressed);

// Fire pressed (or released) with the board at `angles`.
bool pressFire(GameRun& run, const BoardAngles& angles, bool shotEnabled = true);
bool releaseFire(GameRun& run, const BoardAngles& angles, bool shotEnabled = true);
bool pressAndReleaseFire(GameRun& run, const BoardAngles& angles, bool shotEnabled = true);

// Angles, for a calibration centred on `centre`, that point at `point`.
BoardAngles anglesFor(const BoardAngles& centre, const ScreenPoint& point);

// Presses and releases fire aimed at the middle of the target the screen
// shows now, the board calibrated at kCentreReading. False when no target is
// shown or the press did not reach the game.
bool fireAtTarget(GameRun& run);

// Points the board at `point` with fire released.
bool aimAt(GameRun& run, const BoardAngles& centre, const ScreenPoint& point);

// How far the board drifts while fire is held at the middle target, before
// it is released: the game is to keep the reading of the press.
inline constexpr BoardAngles kDriftWhileHeld{2.5, -1.5};

// At the middle target: fire pressed at `centre`, the board drifted while
// fire is held, released there.
bool pressAtMiddleTarget(GameRun& run, const BoardAngles& centre);

// From the first calibration frame to the first frame of the match: a press
// and release at each of the five targets, the first one as
// pressAtMiddleTarget does, and one at the start prompt. Answers the first
// screenshot of the match; nothing when the match did not begin.
std::optional<screen::RgbImage> calibrateAndStart(GameRun& run,
                                                  const BoardAngles& centre = kCentreReading);

// Screens of the match: the target is up and the remaining time shows.
bool isMatchScreen(const screen::RgbImage& shot);

// Waits for the first calibration frame: the middle target and its text.
bool isFirstCalibrationScreen(const screen::RgbImage& shot);
// The first screenshot that shows the calibration's text; nothing when none
// came.
std::optional<screen::RgbImage> waitForCalibrationText(GameRun& run);

// --- a player whose screen is not the game's fixed seat --------------------

// The screen as this player sees it: seen square-on from its middle it would
// span +-halfYaw by +-halfPitch degrees; its middle lies (offsetYaw,
// offsetPitch) degrees off the line square to it (left and up positive).
struct PlayerScreen {
    double halfYaw = 22.0;
    double halfPitch = 13.0;
    double offsetYaw = 4.0;
    double offsetPitch = 0.0;
};

// The board's angles that point at window pixel `point` on that screen,
// the reading at the window's middle being `centre`. Worked out here from
// the seat, independently of the game's own fit.
BoardAngles anglesOnScreen(const PlayerScreen& screen, const BoardAngles& centre,
                           const ScreenPoint& point);

// Where the player's board points for a window pixel.
using PlayerAim = std::function<BoardAngles(const ScreenPoint&)>;

// The middle of calibration target `step` (0..4).
ScreenPoint calibrationTargetCentre(std::size_t step);

// Presses and releases fire aimed at the middle of calibration target `step`.
bool shootCalibrationTarget(GameRun& run, const PlayerAim& aim, std::size_t step);

// Screens of the fitted aim's preview, shown after the five shots.
bool isAimPreviewScreen(const screen::RgbImage& shot);

// The player of the fitted-aim tests: a screen much wider than the game's
// fixed seat (+-22 by +-13 degrees), its middle 4 degrees off to the side.
inline const PlayerScreen kWideScreen{22.0, 13.0, 4.0, 0.0};
// That player's aim, the reading at the window's middle being `centre`.
PlayerAim wideScreenAim(const BoardAngles& centre = kCentreReading);
// A run of the game that fits its aim to the player (--fit-aim).
GameRunOptions fitAimRun();

// Waits for calibration target `step` (0..4) to come up.
bool showsCalibrationTarget(GameRun& run, std::size_t step);
// Waits for the prompt that starts the match.
bool showsStartPrompt(GameRun& run);
