#include "player.h"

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
    const BoardAngles drifted{centre.yaw + kDriftWhileHeld.yaw, centre.pitch + kDriftWhileHeld.pitch};
    return pressFire(run, centre, false) && pressFire(run, drifted, false) &&
           releaseFire(run, drifted, false);
}

std::optional<screen::RgbImage> calibrateAndStart(GameRun& run, const BoardAngles& centre) {
    if (!run.waitForScreen(isFirstCalibrationScreen)) return std::nullopt;
    if (!pressAtMiddleTarget(run, centre)) return std::nullopt;
    for (std::size_t step = 1; step < kCalibrationTargets.size(); ++step) {
        const ScreenCorner corner = kCalibrationTargets[step];
        if (!pressAndReleaseFire(run, anglesFor(centre, {corner.left + 64.0, corner.top + 64.0}))) {
            return std::nullopt;
        }
    }
    if (!run.waitForScreen([](const screen::RgbImage& shot) { return shows(shot, kStartPrompt); })) {
        return std::nullopt;
    }
    if (!pressAndReleaseFire(run, centre)) return std::nullopt;
    return run.waitForScreen(isMatchScreen);
}

bool isMatchScreen(const screen::RgbImage& shot) {
    return findTarget(shot).has_value() && !readTimeLabel(shot).empty();
}

bool isFirstCalibrationScreen(const screen::RgbImage& shot) {
    return targetShownAt(shot, 576, 296) && shows(shot, kCalibrationPrompt);
}
