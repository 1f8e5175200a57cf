/*
 * Turns a player's number into that player's board and centre reading, then plays by sending
 * records to that board. A shot is three records at the same angles: released, pressed, released.
 * Joined with &&, the steps stop at the first that fails, so a false or empty answer means later
 * ones were not tried.
 */
#include "pair_player.h"

bool pressAndReleaseFire(GameRun& run, std::size_t board, const BoardAngles& angles) {
    return run.holdBoard(board, boardAt(angles, true, true)) &&
           run.holdBoard(board, boardAt(angles, true, false));
}

bool aimAt(GameRun& run, const PairPlayers& players, int player, const ScreenPoint& point) {
    // Players count from 1, the array from 0: with boardOf {1, 0}, player 1 holds board 1.
    return run.holdBoard(players.boardOf[player - 1],
                         boardAt(anglesFor(players.centreOf(player), point), true, false));
}

bool shootAt(GameRun& run, const PairPlayers& players, int player, const ScreenPoint& point) {
    return aimAt(run, players, player, point) &&
           pressAndReleaseFire(run, players.boardOf[player - 1],
                               anglesFor(players.centreOf(player), point));
}

std::optional<screen::RgbImage> calibrateBothAndStart(GameRun& run, const PairPlayers& players) {
    if (!run.waitForScreen(isFirstCalibrationScreen)) return std::nullopt;
    for (const ScreenCorner corner : kCalibrationTargets) {
        const ScreenPoint middle{corner.left + 64.0, corner.top + 64.0};
        for (int player : {1, 2})
            if (!shootAt(run, players, player, middle)) return std::nullopt;
    }
    if (!run.waitForScreen(
            [](const screen::RgbImage& shot) { return shows(shot, kStartPrompt); })) {
        return std::nullopt;
    }
    if (!pressAndReleaseFire(run, players.boardOf[0], players.centreOf(1))) return std::nullopt;
    return run.waitForScreen(isMatchScreen);
}
