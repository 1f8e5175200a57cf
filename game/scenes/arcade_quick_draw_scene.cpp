// QUICK DRAW: ten rounds; after a pause of one to four seconds a target
// appears at a random place and the first to hit it takes the round, scored
// by the reaction time. Fire before it is a false start ("FALSE START",
// the round lost). The round's outcome stays up a moment; "HIT\n" (two
// players "HIT 1\n", "HIT 2\n") for each round taken and "FALSE START\n"
// (or "FALSE START 1\n", ...) for each false start. No sleep. Main thread.
#include <cstdio>
#include <string>

#include "arcade_drawing.h"
#include "arcade_players.h"
#include "arcade_session.h"
#include "game_state.h"
#include "screen_layout.h"

namespace {

std::string playerSuffix(int players, int seat) {
    return players == 1 ? std::string() : " " + std::to_string(seat + 1);
}

std::string millisecondsOf(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f S", seconds);
    return text;
}

void drawOutcome(GameState& state, const QuickDraw& draw, int players) {
    const ALLEGRO_FONT* large = state.largeFont.get();
    std::string line;
    if (draw.winner() >= 0) {
        line =
            (players == 1 ? std::string() : "PLAYER " + std::to_string(draw.winner() + 1) + ": ") +
            millisecondsOf(draw.reaction());
    }
    for (int seat = 0; seat < players; ++seat) {
        if (!draw.falseStarted(seat)) continue;
        drawCentredText(
            large, arcadeRed(), kWindowMiddleX, 250 + 60 * seat,
            "FALSE START" + (players == 1 ? std::string() : " PLAYER " + std::to_string(seat + 1)));
    }
    if (draw.winner() < 0 && !draw.falseStarted(0) && (players == 1 || !draw.falseStarted(1)))
        line = "TOO SLOW";
    if (!line.empty()) drawCentredText(large, arcadeBlack(), kWindowMiddleX, kWindowMiddleY, line);
}

}  // namespace

void arcadeQuickDrawScene() {
    GameState& state = game();
    ArcadeSession& arcade = *state.arcade;
    QuickDraw& draw = *arcade.quickDraw;
    const double now = state.gameClock;

    draw.advance(now);
    if (draw.phase() == QuickDrawPhase::Finished) {
        finishArcadeMatch();
        drawArcadeCrosshairs(state);
        return;
    }
    for (const ArcadePress& press : readArcadePlayers(state, true)) {
        const bool waiting = draw.phase() == QuickDrawPhase::Waiting;
        const std::optional<ArcadeShot> shot = draw.fire(press.player, now, press.at);
        if (!shot) continue;
        state.sound.play(GameSound::Shot);
        if (waiting) {
            state.sound.play(GameSound::FalseStart);
            std::printf("FALSE START%s\n", playerSuffix(arcade.players, shot->seat).c_str());
        } else if (shot->hit) {
            state.sound.play(GameSound::Hit);
            std::printf("HIT%s\nREACTION %.3f\n", playerSuffix(arcade.players, shot->seat).c_str(),
                        *shot->reaction);
        }
    }

    const std::string round =
        "ROUND " + std::to_string(draw.round() + 1) + " OF " + std::to_string(kQuickDrawRounds);
    drawCentredText(state.smallFont.get(), arcadeBlack(), kWindowMiddleX, 0, round);
    switch (draw.phase()) {
        case QuickDrawPhase::Waiting:
            drawCentredText(state.smallFont.get(), arcadeBlack(), kWindowMiddleX, kWindowMiddleY,
                            "WAIT FOR THE TARGET...");
            break;
        case QuickDrawPhase::Showing: {
            const Point centre = draw.targetCentre();
            state.target->setPosition(static_cast<float>(centre.x - kTargetSize / 2.0),
                                      static_cast<float>(centre.y - kTargetSize / 2.0));
            state.target->draw();
            break;
        }
        case QuickDrawPhase::Outcome: drawOutcome(state, draw, arcade.players); break;
        case QuickDrawPhase::Finished: break;
    }
    for (int player = 0; player < arcade.players; ++player) {
        const std::string label =
            (arcade.players == 1 ? std::string("SCORE: ")
                                 : "PLAYER " + std::to_string(player + 1) + ": ") +
            std::to_string(draw.tally(player).score());
        drawText(state.smallFont.get(),
                 arcade.players == 1 ? arcadeBlack() : arcadePlayerColour(player),
                 20 + 420 * player, 40, label);
    }
    drawArcadeCrosshairs(state);
}
