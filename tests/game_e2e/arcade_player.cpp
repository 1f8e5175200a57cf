/*
 * Drives the arcade by reading screenshots and firing: calibration waits for each expected screen
 * and gives up at the first failure, and later shots turn a window pixel into board angles
 * relative to the same kCentreReading used while calibrating.
 */
#include "arcade_player.h"

#include "arcade_menu.h"
#include "player.h"

bool showsText(GameRun& run, const TextPlacement& text, std::chrono::milliseconds timeout) {
    return run
        .waitForScreen([&](const screen::RgbImage& shot) { return shows(shot, text); }, timeout)
        .has_value();
}

bool calibrateToTheMenu(GameRun& run) {
    if (!run.waitForScreen(isFirstCalibrationScreen)) return false;
    if (!pressAtMiddleTarget(run, kCentreReading)) return false;
    // Starts at 1 because pressAtMiddleTarget has already dealt with target 0, the middle one.
    for (std::size_t step = 1; step < kCalibrationTargets.size(); ++step) {
        const ScreenCorner corner = kCalibrationTargets[step];
        if (!pressAndReleaseFire(
                run, anglesFor(kCentreReading, {corner.left + 64.0, corner.top + 64.0})))
            return false;
    }
    if (!showsText(run, kStartPrompt)) return false;
    if (!pressAndReleaseFire(run, kCentreReading)) return false;
    return showsText(run, kArcadeMenuTitle);
}

bool shootAt(GameRun& run, ScreenPoint point) {
    return pressAndReleaseFire(run, anglesFor(kCentreReading, point));
}

ScreenPoint menuTargetOf(ArcadeMode mode) {
    for (const MenuTarget& target : menuTargets())
        if (target.mode == mode) return {target.centre.x, target.centre.y};
    // A mode without a menu target gives a value-initialised point, not an error.
    return {};
}
