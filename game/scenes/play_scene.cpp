// The 60-second match: a target at a random place, a crosshair centred where
// the board points, one shot per press of fire while shots are enabled, a hit
// counted and printed ("HIT\n") when the shot lands on the target, and the
// seconds left at the top right; a sound for every shot and hit, a tick in
// each of the last five seconds and one at the end. Main thread; a frame blocks for one board
// poll, and after a shot until fire is released.
#include <cstdio>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "game_state.h"
#include "hit_test.h"
#include "random_in_range.h"
#include "screen_layout.h"
#include "time_label.h"

namespace {

void placeNewTarget(GameState& state) {
    state.targetX = randomInRange(0, kTargetMaxX);  // x drawn first
    state.targetY = randomInRange(0, kTargetMaxY);
    state.target->setPosition(static_cast<float>(state.targetX), static_cast<float>(state.targetY));
    state.needNewTarget = false;
}

// A hit moves the target from the next frame on; this frame still shows it.
void fire(GameState& state) {
    state.sound.play(GameSound::Shot);
    // Judged where the reading of the press points, never where a smoothed
    // crosshair lags behind it (without smoothing the two are one).
    if (isHit(state.aiming.shotX, state.aiming.shotY, state.targetX, state.targetY)) {
        state.sound.play(GameSound::Hit);  // before the line, which a pipe may hold up
        ++state.hitCount;
        state.needNewTarget = true;
        std::fputs("HIT\n", stdout);
    }
    waitForFireRelease();  // hit or miss: one press, one shot
}

}  // namespace

void playScene() {
    GameState& state = game();

    // Time up: the results follow from the next frame; this one is still played.
    if (state.matchEndTime - state.gameClock <= 0.0) state.currentScene = resultsScene;
    state.sound.countDown(state.matchEndTime, state.matchEndTime - state.gameClock);
    if (state.needNewTarget) placeNewTarget(state);

    if (readBoard()) {
        followBoard(state, state.reading, al_get_time());
        if (state.reading.shotEnabled && state.reading.firePressed) fire(state);
    }

    state.target->draw();
    state.crosshair->draw();
    formatTimeLabel(state.matchEndTime - state.gameClock, state.timeText);
    al_draw_text(state.smallFont.get(), al_map_rgb(0, 0, 0), kTimeLabelText.x, kTimeLabelText.y,
                 ALLEGRO_ALIGN_CENTRE, state.timeText.data());
}
