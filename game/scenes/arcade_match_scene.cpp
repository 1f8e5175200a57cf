// The arcade's timed modes, CLASSIC, MOVING and PRECISION: 60 seconds on
// one shared target (TimedMatch decides every shot), the crosshairs, the
// seconds left at the top right and each player's score at the top left;
// "HIT\n" (two players: "HIT 1\n", "HIT 2\n") for each hit, as the classic
// match prints. No sleep: a frame reads each board once. Main thread.
#include <cstdio>
#include <string>

#include "arcade_drawing.h"
#include "arcade_players.h"
#include "arcade_session.h"
#include "game_state.h"
#include "match_steps.h"
#include "screen_layout.h"

namespace {

void drawTarget(GameState& state, const TimedMatch& match) {
    if (match.targetTaken()) return;
    const Point centre = match.targetCentre();
    if (match.mode() == ArcadeMode::Precision) {
        drawPrecisionPicture(state.arcade->precisionTarget, centre);
        return;
    }
    state.target->setPosition(static_cast<float>(centre.x - kTargetSize / 2.0),
                              static_cast<float>(centre.y - kTargetSize / 2.0));
    state.target->draw();
}

void announce(GameState& state, const ArcadeShot& shot, int players) {
    if (!shot.hit) return;
    const bool centre = shot.ring && *shot.ring == 0;
    state.sound.play(centre ? GameSound::RingHit : GameSound::Hit);
    if (players == 1) {
        std::fputs("HIT\n", stdout);
    } else {
        std::printf("HIT %d\n", shot.seat + 1);
    }
}

}  // namespace

void arcadeMatchScene() {
    GameState& state = game();
    ArcadeSession& arcade = *state.arcade;
    TimedMatch& match = *arcade.timed;
    const double now = state.gameClock;

    // Time up: the results from the next frame; this one is still played.
    const bool over = match.over(now);
    state.sound.countDown(state.matchEndTime, match.secondsLeft(now));
    match.advance(now);
    for (const ArcadePress& press : readArcadePlayers(state, true)) {
        state.sound.play(GameSound::Shot);
        announce(state, match.fire(press.player, now, press.at), arcade.players);
    }

    drawTarget(state, match);
    drawArcadeCrosshairs(state);
    drawMatchTime(state);  // the match's end is the arcade's (startArcadeMode)
    for (int player = 0; player < arcade.players; ++player) {
        const std::string label =
            (arcade.players == 1 ? std::string("SCORE: ")
                                 : "PLAYER " + std::to_string(player + 1) + ": ") +
            std::to_string(match.tally(player).score());
        drawText(state.smallFont.get(),
                 arcade.players == 1 ? arcadeBlack() : arcadePlayerColour(player),
                 20 + 420 * player, 0, label);
    }
    if (over) finishArcadeMatch();
}
