// The calibration: five targets in turn (middle, top, bottom, left, right),
// each taken by a press and release of fire; the reading at the middle one
// becomes the centre of the match's aim model. A sixth step waits for fire
// to start the match. One step at most per call; the progress lives in
// GameState::calibrationStep. Main thread; every call blocks at least 200 ms.
//
// With the fitted aim (GameOptions::fittedAim) the shots at the edge targets
// count too: each is judged, a misfire is named on screen and its target
// shown again, and the five fit the aim (aim_fit.h), which is saved and shown
// for a moment (aimPreviewScene) before the prompt. Edge shots refused again
// and again doubt the centre shot: the middle target comes back, named. Once
// a fit is known only the middle target is shown, to take the centre again.
#include <array>
#include <chrono>
#include <memory>

#include <allegro5/allegro_font.h>

#include "arcade_session.h"
#include "fitted_calibration.h"
#include "game_state.h"
#include "match_steps.h"
#include "screen_layout.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kStepPause = 200ms;
constexpr int kPromptStep = static_cast<int>(kCalibrationTargetCorners.size());

constexpr double kPreviewSeconds = 3.0;

const char* firstStepText(const GameState& state) {
    if (state.options.fittedAim && !state.fitted.takeAllFive)
        return "SHOOT THE TARGET TO CENTRE YOUR AIM!";
    return "SHOOT 5 TARGETS TO CALIBRATION!";
}

void drawStep(int step, Target& stepTarget, const GameState& state) {
    const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);
    if (step < kPromptStep) {
        const Position corner = kCalibrationTargetCorners[step];
        stepTarget.setPosition(corner.x, corner.y);
        stepTarget.draw();
    }
    if (state.options.fittedAim && step < kPromptStep) {
        if (const char* notice = misfireNotice(state.fitted)) {
            al_draw_text(state.smallFont.get(), al_map_rgb(255, 0, 0), kMisfireNoticeText.x,
                         kMisfireNoticeText.y, ALLEGRO_ALIGN_CENTRE, notice);
        }
    }
    if (step == 0) {
        al_draw_text(state.smallFont.get(), black, kCalibrationHintText.x, kCalibrationHintText.y,
                     ALLEGRO_ALIGN_CENTRE, firstStepText(state));
    } else if (step == kPromptStep) {
        al_draw_text(state.largeFont.get(), black, kStartPromptText.x, kStartPromptText.y,
                     ALLEGRO_ALIGN_CENTRE, "PRESS FIRE BUTTON TO PLAY THE GAME!");
    }
}

// The five shots made a fit (kept and saved): shown before the prompt.
void acceptFit(GameState& state) {
    // Built once: the preview shows it, and the match that follows plays it.
    state.aiming.aim.emplace(FittedAimModel(*state.fitted.fit, state.centreYaw, state.centrePitch));
    state.fitted.aimFromThisFit = true;
    state.fitted.previewEndTime = state.gameClock + kPreviewSeconds;
    if (state.aiming.smoothing) state.aiming.smoothing->reset();
    state.currentScene = aimPreviewScene;
}

// The step after an accepted press at `step` (0..4) with the fitted aim.
int nextFittedStep(GameState& state, int step, const BoardReading& pressed) {
    switch (takeFittedShot(state.fitted, step, pressed)) {
        case FittedShot::CentreTaken: return 1;
        case FittedShot::CentreOnly: return kPromptStep;
        case FittedShot::Again: return step;
        case FittedShot::Taken: return step + 1;
        case FittedShot::FitFailed:
        case FittedShot::CentreAgain: return 0;
        case FittedShot::Fitted: acceptFit(state); return kPromptStep;
    }
    return step;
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
    if (step < kPromptStep) state.sound.play(GameSound::Shot);  // the prompt's press is no shot
    if (!pauseUnlessEnded(kStepPause)) return;
    const BoardReading pressed = state.reading;  // the reading that showed the press
    if (step == 0) {
        state.centreYaw = pressed.yaw;
        state.centrePitch = pressed.pitch;
    }
    waitForFireRelease();
    if (endRequested()) return;

    if (step < kPromptStep) {
        state.calibrationStep =
            state.options.fittedAim ? nextFittedStep(state, step, pressed) : step + 1;
    } else {
        startMatch(state, state.arcade ? arcadeMenuScene : playScene);
    }
}
