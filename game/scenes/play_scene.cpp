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
#include "match_steps.h"

namespace {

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

    beginMatchFrame(state, resultsScene);

    if (readBoard()) {
        followBoard(state, state.reading, al_get_time());
        if (state.reading.shotEnabled && state.reading.firePressed) fire(state);
    }

    state.target->draw();
    state.crosshair->draw();
    drawMatchTime(state);
}
