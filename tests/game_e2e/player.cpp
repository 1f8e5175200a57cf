/*
 * Plays the game from outside: waits for a screen, points the board, presses and releases fire,
 * waits for the next screen. The actions come down to a record from boardAt handed to holdBoard,
 * and a step that fails ends its sequence there. Screens are told apart from screenshots alone.
 * Angles come from one of two models: anglesFor for the game's fixed seat, anglesOnScreen for a
 * player who sits elsewhere.
 */
#include "player.h"

#include <cmath>

#include "game_texts.h"

boardemu::RecordFields boardAt(const BoardAngles& angles, bool shotEnabled, bool firePressed) {
    boardemu::RecordFields fields;
    fields.yaw = angles.yaw;
    fields.pitch = angles.pitch;
    fields.shotEnabled = shotEnabled;
    fields.firePressed = firePressed;
    return fields;
}

bool pressFire(GameRun& run, const BoardAngles& angles, bool shotEnabled) {
    return run.holdBoard(boardAt(angles, shotEnabled, true));
}

bool releaseFire(GameRun& run, const BoardAngles& angles, bool shotEnabled) {
    return run.holdBoard(boardAt(angles, shotEnabled, false));
}

bool pressAndReleaseFire(GameRun& run, const BoardAngles& angles, bool shotEnabled) {
    return pressFire(run, angles, shotEnabled) && releaseFire(run, angles, shotEnabled);
}

BoardAngles anglesFor(const BoardAngles& centre, const ScreenPoint& point) {
    return anglesPointingAt(centre, point.x, point.y);
}

bool aimAt(GameRun& run, const BoardAngles& centre, const ScreenPoint& point) {
    return releaseFire(run, anglesFor(centre, point));
}

bool pressAtMiddleTarget(GameRun& run, const BoardAngles& centre) {
    // From a centre of 12.34, -5.67 the board drifts to 14.84, -7.17. The second press record
    // still has fire down, so the game sees one long press that moves, not two shots.
    const BoardAngles drifted{centre.yaw + kDriftWhileHeld.yaw,
                              centre.pitch + kDriftWhileHeld.pitch};
    return pressFire(run, centre, false) && pressFire(run, drifted, false) &&
           releaseFire(run, drifted, false);
}

std::optional<screen::RgbImage> calibrateAndStart(GameRun& run, const BoardAngles& centre) {
    if (!run.waitForScreen(isFirstCalibrationScreen)) return std::nullopt;
    if (!pressAtMiddleTarget(run, centre)) return std::nullopt;
    // Starts at 1 because pressAtMiddleTarget has taken step 0. Adding 64 to a corner gives the
    // target's middle: step 1 at 576, 0 is shot at 640, 64.
    for (std::size_t step = 1; step < kCalibrationTargets.size(); ++step) {
        const ScreenCorner corner = kCalibrationTargets[step];
        if (!pressAndReleaseFire(run, anglesFor(centre, {corner.left + 64.0, corner.top + 64.0}))) {
            return std::nullopt;
        }
    }
    if (!run.waitForScreen(
            [](const screen::RgbImage& shot) { return shows(shot, kStartPrompt); })) {
        return std::nullopt;
    }
    if (!pressAndReleaseFire(run, centre)) return std::nullopt;
    return run.waitForScreen(isMatchScreen);
}

bool isMatchScreen(const screen::RgbImage& shot) {
    const std::optional<screen::Box> target = findTarget(shot);
    if (!target) return false;
    // A readable time settles it, whatever the size of the target's box.
    if (!readTimeLabel(shot).empty()) return true;
    // The label is drawn over a target that came up beneath it, which can
    // leave too little of its digits to read. (Several targets at once are
    // no match.)
    constexpr int kOneTarget = 130;
    return target->width <= kOneTarget && target->height <= kOneTarget &&
           overlaps(*target, timeLabelArea());
}

bool isFirstCalibrationScreen(const screen::RgbImage& shot) {
    // The text is needed as well: a run that asks only for the centre shows its target at this
    // same corner, under another prompt.
    return targetShownAt(shot, 576, 296) && shows(shot, kCalibrationPrompt);
}

BoardAngles anglesOnScreen(const PlayerScreen& screen, const BoardAngles& centre,
                           const ScreenPoint& point) {
    // Lengths in units of the distance from the seat to the screen: the
    // screen's middle lies tan(offset) from the foot of the perpendicular,
    // its half width is tan(half); the board turns to atan(length).
    const auto turn = [](double half, double offset, double fromMiddle) {
        const double middle = std::tan(offset * std::numbers::pi / 180.0);
        const double length = middle + fromMiddle * std::tan(half * std::numbers::pi / 180.0);
        // Taking the offset off again makes the window's middle read exactly `centre`. With half
        // 22 and offset 4, the left edge (fromMiddle 1) gives atan(0.070 + 0.404) - 4, about 21.4
        // degrees, and the right edge about -22.5: the two sides differ, which a fit to a centred
        // seat would miss.
        return degreesFromRadians(std::atan(length)) - offset;
    };
    // A larger yaw points left, a larger pitch up.
    return BoardAngles{
        centre.yaw + turn(screen.halfYaw, screen.offsetYaw, (640.0 - point.x) / 640.0),
        centre.pitch + turn(screen.halfPitch, screen.offsetPitch, (360.0 - point.y) / 360.0)};
}

ScreenPoint calibrationTargetCentre(std::size_t step) {
    return ScreenPoint{kCalibrationTargets[step].left + 64.0, kCalibrationTargets[step].top + 64.0};
}

bool shootCalibrationTarget(GameRun& run, const PlayerAim& aim, std::size_t step) {
    // Fire is sent with shotEnabled false, as at the middle target in pressAtMiddleTarget.
    return pressAndReleaseFire(run, aim(calibrationTargetCentre(step)), false);
}

bool isAimPreviewScreen(const screen::RgbImage& shot) { return shows(shot, kAimPreviewText); }

PlayerAim wideScreenAim(const BoardAngles& centre) {
    // Captures `centre` by value, since the returned function outlives the reference passed in.
    return
        [centre](const ScreenPoint& point) { return anglesOnScreen(kWideScreen, centre, point); };
}

bool showsCalibrationTarget(GameRun& run, std::size_t step) {
    const ScreenCorner corner = kCalibrationTargets[step];
    return run
        .waitForScreen([&](const screen::RgbImage& shot) {
            return targetShownAt(shot, corner.left, corner.top);
        })
        .has_value();
}

bool showsStartPrompt(GameRun& run) {
    return run.waitForScreen([](const screen::RgbImage& shot) { return shows(shot, kStartPrompt); })
        .has_value();
}

std::optional<screen::RgbImage> waitForCalibrationText(GameRun& run) {
    return run.waitForScreen([](const auto& shot) { return shows(shot, kCalibrationPrompt); });
}

bool fireAtTarget(GameRun& run) {
    const std::optional<screen::RgbImage> shot = run.screenshot();
    // A missing screenshot and a screenshot without a target both end as an empty `target`, so no
    // fire is sent.
    const std::optional<ScreenPoint> target = shot ? targetCentre(*shot) : std::nullopt;
    return target && pressAndReleaseFire(run, anglesFor(kCentreReading, *target));
}

GameRunOptions fitAimRun() {
    GameRunOptions options;
    options.arguments = {"--fit-aim"};
    return options;
}
