/*
 * Runs the parts of a match that do not depend on its mode, on GameState and on views of the
 * playing seats. startMatch sets the end time and marks a target as due; beginMatchFrame then acts
 * on both in each frame, and drawMatchTime shows the same remaining time. Everything is measured
 * on the game clock.
 */
#include "match_steps.h"

#include <allegro5/allegro_font.h>

#include "match_rules.h"
#include "random_in_range.h"
#include "screen_layout.h"
#include "time_label.h"

// The views hold references, so writing through them changes the seats themselves; they must not
// outlive `state` or its pair.
std::vector<SeatView> matchSeats(GameState& state) {
    std::vector<SeatView> seats;
    if (!state.pair) {
        seats.push_back(state.playerSeat());
        return seats;
    }
    for (Seat& seat : state.pair->seats) seats.push_back(seat.view());
    return seats;
}

void startMatch(GameState& state, Scene play) {
    state.calibrationStep = 0;
    state.matchEndTime = state.gameClock + kMatchSeconds;
    state.currentScene = play;
    state.needNewTarget = true;
    if (!state.pair)
        state.aimModel =
            std::make_unique<AimModel>(fixedSeatModel(state.centreYaw, state.centrePitch));
    // This clears the owners' hit counts, although the vector of views is a temporary one.
    for (SeatView& seat : matchSeats(state)) {
        seat.hits = 0;
        buildMatchAim(seat, state.options.fittedAim,
                      fixedSeatModel(seat.centreYaw, seat.centrePitch));
    }
}

void beginMatchFrame(GameState& state, Scene results) {
    const double left = matchSecondsLeft(state.matchEndTime, state.gameClock);
    if (left <= 0.0) state.currentScene = results;
    state.sound.countDown(state.matchEndTime, left);
    // The flag startMatch sets makes the first frame place a target before the mode's own rules
    // run.
    if (state.needNewTarget) placeNewTarget(state);
}

void placeNewTarget(GameState& state) {
    // Two separate statements fix the order of the draws, which the arguments of a single call
    // would not.
    state.targetX = randomInRange(0, kTargetMaxX);  // x drawn first
    state.targetY = randomInRange(0, kTargetMaxY);
    state.target->setPosition(static_cast<float>(state.targetX), static_cast<float>(state.targetY));
    state.needNewTarget = false;
}

void drawMatchTime(GameState& state) {
    formatTimeLabel(matchSecondsLeft(state.matchEndTime, state.gameClock), state.timeText);
    al_draw_text(state.smallFont.get(), al_map_rgb(0, 0, 0), kTimeLabelText.x, kTimeLabelText.y,
                 ALLEGRO_ALIGN_CENTRE, state.timeText.data());
}
