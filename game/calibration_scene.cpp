// The calibration: five targets in turn (middle, top, bottom, left, right),
// each taken by a press and release of fire; the reading at the middle one
// becomes the centre of the match's aim model. A sixth step waits for fire
// to start the match. One step at most per call; the progress lives in
// GameState::calibrationStep. Main thread; every call blocks at least 200 ms.
#include <array>
#include <chrono>
#include <memory>

#include <allegro5/allegro_font.h>

#include "game_state.h"
#include "screen_layout.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kStepPause = 200ms;
constexpr int kPromptStep = static_cast<int>(kCalibrationTargetCorners.size());
constexpr double kMatchSeconds = 60.0;

void drawStep(int step, Target& stepTarget, const GameState& state) {
    const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);
    if (step < kPromptStep) {
        const Position corner = kCalibrationTargetCorners[step];
        stepTarget.setPosition(corner.x, corner.y);
        stepTarget.draw();
    }
    if (step == 0) {
        al_draw_text(state.smallFont.get(), black, kCalibrationHintText.x, kCalibrationHintText.y,
                     ALLEGRO_ALIGN_CENTRE, "SHOOT 5 TARGETS TO CALIBRATION!");
    } else if (step == kPromptStep) {
        al_draw_text(state.largeFont.get(), black, kStartPromptText.x, kStartPromptText.y,
                     ALLEGRO_ALIGN_CENTRE, "PRESS FIRE BUTTON TO PLAY THE GAME!");
    }
}

void startMatch(GameState& state) {
    state.calibrationStep = 0;
    state.matchEndTime = state.gameClock + kMatchSeconds;
    state.currentScene = playScene;
    state.needNewTarget = true;
    state.hitCount = 0;
    state.aimModel =
        std::make_unique<AimModel>(kViewDistance, kPhysicalWidth, kPhysicalHeight, state.centreYaw,
                                   state.centrePitch, kWindowWidth * 1.0, kWindowHeight * 1.0);
}

}  // namespace

void calibrationScene() {
    GameState& state = game();
    const int step = state.calibrationStep;

    // Made, and "target.png" read, anew on every call; gone when it returns.
    Target stepTarget(kTargetSize, kTargetSize);
    const bool playing = pauseUnlessEnded(kStepPause);
    drawStep(step, stepTarget, state);
    if (!playing) return;  // the game ends: no poll to wait for

    // Only the fire flag counts here; shotEnabled matters in play only.
    if (!readBoard() || !state.reading.firePressed) return;
    if (!pauseUnlessEnded(kStepPause)) return;
    if (step == 0) {
        state.centreYaw = state.reading.yaw;  // the reading that showed the press
        state.centrePitch = state.reading.pitch;
    }
    waitForFireRelease();
    if (endRequested()) return;

    if (step < kPromptStep) {
        state.calibrationStep = step + 1;
    } else {
        startMatch(state);
    }
}
