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

#include "game_state.h"
#include "screen_layout.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kStepPause = 200ms;
constexpr int kPromptStep = static_cast<int>(kCalibrationTargetCorners.size());
constexpr double kMatchSeconds = 60.0;

constexpr double kPreviewSeconds = 3.0;
// Edge shots refused in a row before the centre is taken again: a centre
// shot that missed (a click meant to focus the window) makes every edge
// shot look wrong, while a player who misses now and then gets three tries.
constexpr int kRefusalsBeforeCentre = 4;

// The one line that says why the last shot was not taken.
const char* misfireNotice(const FittedAimState& fitted) {
    if (fitted.fitFailed) return "THE AIM DID NOT FIT: SHOOT 5 TARGETS AGAIN!";
    if (fitted.centreDoubted) return "4 MISSES: THE CENTRE MAY BE OFF, SHOOT IT AGAIN!";
    switch (fitted.misfire) {
        case Misfire::WrongSide: return "WRONG SIDE OF THE CENTRE: SHOOT THIS TARGET AGAIN!";
        case Misfire::TooClose: return "TOO CLOSE TO THE CENTRE: SHOOT THIS TARGET AGAIN!";
        case Misfire::OffTarget:
        case Misfire::Disagrees: return "THAT SHOT MISSED THE TARGET: SHOOT IT AGAIN!";
        case Misfire::None: break;
    }
    return nullptr;
}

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

CalibrationShot shotAt(int step, const BoardReading& pressed) {
    const float half = kTargetSize / 2.0f;
    const Position corner = kCalibrationTargetCorners[step];
    return CalibrationShot{corner.x + half, corner.y + half, pressed.yaw, pressed.pitch};
}

// The five shots made a fit: kept, saved, and shown before the prompt.
void acceptFit(GameState& state, const AimFit& fit) {
    FittedAimState& fitted = state.fitted;
    fitted.fit = fit;
    fitted.takeAllFive = false;
    if (fitted.saved) fitted.saved->save(fitted.board, fit);
    // Built once: the preview shows it, and the match that follows plays it.
    state.aiming.aim.emplace(FittedAimModel(fit, state.centreYaw, state.centrePitch));
    fitted.aimFromThisFit = true;
    fitted.previewEndTime = state.gameClock + kPreviewSeconds;
    if (state.aiming.smoothing) state.aiming.smoothing->reset();
    state.currentScene = aimPreviewScene;
}

// The step after an accepted press at `step` (0..4) with the fitted aim.
int nextFittedStep(GameState& state, int step, const BoardReading& pressed) {
    FittedAimState& fitted = state.fitted;
    const CalibrationShot shot = shotAt(step, pressed);
    if (step == 0) {
        fitted.shots.assign(1, shot);
        fitted.refusalsInARow = 0;
        fitted.centreDoubted = false;
        if (!fitted.takeAllFive) return kPromptStep;
        fitted.misfire = Misfire::None;
        return 1;
    }
    fitted.fitFailed = false;
    fitted.misfire = judgeCalibrationShot(fitted.shots, shot);
    if (fitted.misfire != Misfire::None) {
        if (++fitted.refusalsInARow < kRefusalsBeforeCentre) return step;
        // The edge shots are judged against the centre: take it, and them, anew.
        fitted.misfire = Misfire::None;
        fitted.centreDoubted = true;
        return 0;
    }
    fitted.refusalsInARow = 0;
    fitted.shots.push_back(shot);
    if (step + 1 < kPromptStep) return step + 1;

    const std::optional<AimFit> fit = fitAim(fitted.shots);
    if (!fit) {
        fitted.fitFailed = true;
        return 0;
    }
    acceptFit(state, *fit);
    return kPromptStep;
}

// The match's aim, chosen here once: the fit (made in this calibration, or
// kept and centred anew) or the fixed seat.
void chooseMatchAim(GameState& state) {
    FittedAimState& fitted = state.fitted;
    if (state.options.fittedAim && fitted.fit) {
        if (!fitted.aimFromThisFit)
            state.aiming.aim.emplace(
                FittedAimModel(*fitted.fit, state.centreYaw, state.centrePitch));
    } else {
        state.aiming.aim.emplace(*state.aimModel);
    }
    fitted.aimFromThisFit = false;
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
    chooseMatchAim(state);
    if (state.aiming.smoothing) state.aiming.smoothing->reset();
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
        startMatch(state);
    }
}
