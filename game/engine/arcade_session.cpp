/*
 * Takes an arcade match from its start to its results, through the session held in the game state.
 * startArcadeMode builds one of two rule objects, timed or quickDraw, and picks the scene that
 * plays it. finishArcadeMatch copies the outcome out of that object, hands a record to the keeper
 * and moves on to the results. It relies on one of the two being set, so a start must come first.
 */
#include "arcade_session.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>

#include "arcade_players.h"
#include "game_state.h"
#include "pair_state.h"
#include "random_in_range.h"
#include "screen_layout.h"

namespace {

// A new target where the classic match puts one (its corner drawn x first
// from the same ranges), in a random direction for MOVING.
TargetPlacement randomPlacement() {
    // Separate statements fix the order of the draws: x, y, then direction, which is drawn even
    // for modes that ignore it.
    const int cornerX = randomInRange(0, kTargetMaxX);
    const int cornerY = randomInRange(0, kTargetMaxY);
    // Whole degrees become radians: 90 gives about 1.571.
    const double direction = randomInRange(0, 359) * std::numbers::pi / 180.0;
    return {{cornerX + kTargetSize / 2.0, cornerY + kTargetSize / 2.0}, direction};
}

std::array<QuickDrawRound, kQuickDrawRounds> quickDrawRounds() {
    std::array<QuickDrawRound, kQuickDrawRounds> rounds;
    // The draw runs from 0 to 300, so 250 makes a pause of 1.0 + 2.5 = 3.5 seconds.
    for (QuickDrawRound& round : rounds) {
        // 1 to 4 seconds in steps of 10 ms.
        round.pause =
            kQuickDrawLeastPause +
            randomInRange(0, static_cast<int>((kQuickDrawMostPause - kQuickDrawLeastPause) * 100)) /
                100.0;
        round.centre = randomPlacement().centre;
    }
    return rounds;
}

void resetSmoothing(GameState& state) {
    if (state.aiming.smoothing) state.aiming.smoothing->reset();
    if (state.pair)
        for (Seat& seat : state.pair->seats)
            if (seat.aiming.smoothing) seat.aiming.smoothing->reset();
}

// Reads the session's own copies, so tallies and shots must be filled in before the call.
MatchRecord recordOf(const GameState& state, const ArcadeSession& arcade) {
    MatchRecord match;
    match.mode = std::string(modeName(arcade.mode));
    match.startedAt = arcade.startedAt;
    for (int player = 0; player < arcade.players; ++player) {
        const PlayerTally& tally = arcade.tallies[static_cast<std::size_t>(player)];
        match.players.push_back(
            {arcadePlayerPort(state, player), tally.score(), tally.shots(), tally.hits(), ""});
    }
    for (const ArcadeShot& shot : arcade.shots) {
        ShotRecord kept;
        kept.seat = shot.seat;
        kept.seconds = shot.seconds;
        kept.x = shot.at.x;
        kept.y = shot.at.y;
        // A timed-match shot at a target already taken has none; the record's target fields then
        // keep their defaults.
        if (shot.target) {
            kept.targetX = shot.target->x;
            kept.targetY = shot.target->y;
        }
        kept.hit = shot.hit;
        kept.ring = shot.ring;
        kept.reaction = shot.reaction;
        match.shots.push_back(kept);
    }
    return match;
}

}  // namespace

// The keeper reports through this callback, which writes its lines to stderr.
ArcadeSession::ArcadeSession(const std::filesystem::path& scores, double matchSeconds)
    : keeper(scores,
             [](const std::string& line) { std::fprintf(stderr, "gallery: %s\n", line.c_str()); }),
      matchSeconds(matchSeconds) {}

void startArcadeMode(ArcadeMode mode) {
    GameState& state = game();
    ArcadeSession& arcade = *state.arcade;
    arcade.mode = mode;
    arcade.startedAt = static_cast<std::int64_t>(std::time(nullptr));
    arcade.players = arcadePlayerCount(state);
    // Both are cleared first because finishArcadeMatch prefers timed: one left from an earlier
    // match would hide a new quickDraw.
    arcade.timed.reset();
    arcade.quickDraw.reset();
    resetSmoothing(state);
    if (mode == ArcadeMode::QuickDraw) {
        arcade.quickDraw.emplace(arcade.players, state.gameClock, quickDrawRounds());
        state.currentScene = arcadeQuickDrawScene;
    } else {
        // randomPlacement is passed as a function: the constructor calls it for the first target
        // and the match again for each later one.
        arcade.timed.emplace(mode, arcade.players, state.gameClock, randomPlacement,
                             arcade.matchSeconds);
        // The same sum as the match's own end time, so the two agree. Quick draw sets none, as it
        // ends by its rounds.
        state.matchEndTime = state.gameClock + arcade.matchSeconds;
        state.currentScene = arcadeMatchScene;
    }
}

void finishArcadeMatch() {
    GameState& state = game();
    ArcadeSession& arcade = *state.arcade;
    // Both tallies are copied even for one player; the rule objects hold two, and the second is
    // then untouched.
    for (int player = 0; player < 2; ++player) {
        const auto seat = static_cast<std::size_t>(player);
        arcade.tallies[seat] =
            arcade.timed ? arcade.timed->tally(player) : arcade.quickDraw->tally(player);
    }
    arcade.shots = arcade.timed ? arcade.timed->shots() : arcade.quickDraw->shots();
    arcade.standing.reset();
    // Must follow the copies above, since recordOf reads them.
    arcade.pending = arcade.keeper.save(recordOf(state, arcade));
    arcade.entering = -1;
    arcade.entry.reset();
    arcade.initialsDone = {};
    state.currentScene = arcadeResultsScene;
}

void arcadeBackToCalibration() {
    GameState& state = game();
    // Either calibration starts over from its first step; for a pair the seats' shot flags are
    // cleared as well.
    state.calibrationStep = 0;
    if (state.pair) {
        for (Seat& seat : state.pair->seats) seat.shotThisStep = false;
        state.currentScene = pairCalibrationScene;
    } else {
        state.currentScene = calibrationScene;
    }
}
