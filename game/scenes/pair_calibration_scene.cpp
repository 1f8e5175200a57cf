// The two-player calibration: both players shoot each of the five targets
// (middle, top, bottom, left, right), in any order between them; the next
// target comes when every player whose board is there has shot this one.
// At the middle target the first board to fire becomes player 1, the other
// player 2, for the whole run; each player's reading there is the centre
// of their own aim. A sixth step waits for either player's fire to start
// the match. No sleep: a frame reads each board once, and a press counts
// when fire goes down, so that a held button never keeps the other board
// from being read.
//
// With the fitted aim each player's shots are judged and fitted as in the
// one-player game, their misfires named with them; a fit that fails makes
// both begin again. When both have a fit kept, only the middle target is
// shown.
#include <allegro5/allegro_font.h>

#include "arcade_session.h"
#include "fitted_calibration.h"
#include "game_colours.h"
#include "game_state.h"
#include "match_steps.h"
#include "pair_calibration.h"
#include "pair_state.h"
#include "screen_layout.h"

namespace {

constexpr int kPromptStep = static_cast<int>(kCalibrationTargetCorners.size());

const ALLEGRO_COLOR& playerColour(int number) {
    static const ALLEGRO_COLOR colours[] = {
        al_map_rgb(kPlayerColours[0].red, kPlayerColours[0].green, kPlayerColours[0].blue),
        al_map_rgb(kPlayerColours[1].red, kPlayerColours[1].green, kPlayerColours[1].blue)};
    return colours[number == 2 ? 1 : 0];
}

bool takesOnlyTheCentre(const GameState& state) {
    if (!state.options.fittedAim) return false;
    for (const Seat& seat : state.pair->seats)
        if (seat.fitted.takeAllFive) return false;
    return true;
}

// A seat as the calibration's rules see it.
CalibrationSeat calibrationSeat(const PairGame& pair, std::size_t index) {
    const Seat& seat = pair.seats[index];
    return CalibrationSeat{seatConnected(seat),      pair.numbers.of(index) != 0,
                           seat.shotThisStep,        seat.beganAgain,
                           !seat.fitted.takeAllFive, seat.fitted.round.taken};
}

void drawStep(const GameState& state, int step) {
    const PairGame& pair = *state.pair;
    const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);
    const ALLEGRO_FONT* small = state.smallFont.get();
    if (step < kPromptStep) {
        const Position corner = kCalibrationTargetCorners[step];
        state.target->setPosition(corner.x, corner.y);
        state.target->draw();
    }
    if (step == 0) {
        al_draw_text(small, black, kCalibrationHintText.x, kCalibrationHintText.y,
                     ALLEGRO_ALIGN_CENTRE,
                     takesOnlyTheCentre(state) ? "SHOOT THE TARGET TO CENTRE YOUR AIM!"
                                               : "SHOOT 5 TARGETS TO CALIBRATION!");
        if (pair.numbers.seatOf(1) == kPairSeats) {
            al_draw_text(small, black, kPairFirstFireText.x, kPairFirstFireText.y,
                         ALLEGRO_ALIGN_CENTRE, "THE FIRST TO FIRE IS PLAYER 1");
        }
    } else if (step == kPromptStep) {
        al_draw_text(state.largeFont.get(), black, kStartPromptText.x, kStartPromptText.y,
                     ALLEGRO_ALIGN_CENTRE, "PRESS FIRE BUTTON TO PLAY THE GAME!");
    }
    float noticeY = kMisfireNoticeText.y;
    for (std::size_t index = 0; index < kPairSeats; ++index) {
        const Seat& seat = pair.seats[index];
        const int number = pair.numbers.of(index);
        if (number == 0 || !seatConnected(seat)) continue;
        // With the fitted aim a player who has this target's shot waits.
        const bool waits = state.options.fittedAim && step < kPromptStep && !seat.shotThisStep &&
                           !needsTarget(calibrationSeat(pair, index), step);
        if (step < kPromptStep && !waits) {
            const std::string status = "PLAYER " + std::to_string(number) +
                                       (seat.shotThisStep ? ": SHOT" : ": AIM AND FIRE");
            const Position at = kPairSeatStatusText[number - 1];
            al_draw_text(small, playerColour(number), at.x, at.y, ALLEGRO_ALIGN_CENTRE,
                         status.c_str());
        }
        if (const char* misfire = state.options.fittedAim ? misfireNotice(seat.fitted) : nullptr;
            misfire != nullptr && step < kPromptStep) {
            const std::string notice = "PLAYER " + std::to_string(number) + ": " + misfire;
            al_draw_text(small, al_map_rgb(255, 0, 0), kMisfireNoticeText.x, noticeY,
                         ALLEGRO_ALIGN_CENTRE, notice.c_str());
            noticeY += kSmallFontSize + 8.0f;
        }
    }
}

// This seat's press at calibration target `step` (0..4); true when it is
// taken. A failed fit, or a centre in doubt, counts as taken too: the seat
// begins again.
bool takeShot(GameState& state, std::size_t index, int step) {
    PairGame& pair = *state.pair;
    Seat& seat = pair.seats[index];
    if (step == 0) {
        pair.numbers.onFire(index);
        seat.centreYaw = seat.reading.yaw;
        seat.centrePitch = seat.reading.pitch;
    } else if (pair.numbers.of(index) == 0) {
        return false;  // away at the middle target: plays from the next calibration on
    }
    if (!state.options.fittedAim) return true;
    const FittedShot taken = takeFittedShot(seat.fitted, step, seat.reading);
    seat.beganAgain = taken == FittedShot::FitFailed || taken == FittedShot::CentreAgain;
    return taken != FittedShot::Again;
}

std::array<CalibrationSeat, kPairSeats> calibrationSeats(const PairGame& pair) {
    std::array<CalibrationSeat, kPairSeats> seats;
    for (std::size_t index = 0; index < kPairSeats; ++index)
        seats[index] = calibrationSeat(pair, index);
    return seats;
}

// Whether the seat's press at `step` is a shot at all: with the fitted aim
// only at a target it still needs.
bool shootsAt(const GameState& state, std::size_t index, int step) {
    if (state.pair->seats[index].shotThisStep) return false;
    return !state.options.fittedAim || needsTarget(calibrationSeat(*state.pair, index), step);
}

void goToStep(GameState& state, int step) {
    state.calibrationStep = step;
    for (Seat& seat : state.pair->seats) {
        seat.shotThisStep = false;
        seat.beganAgain = false;
    }
}

}  // namespace

void pairCalibrationScene() {
    GameState& state = game();
    PairGame& pair = *state.pair;
    // A player back at the prompt who still needs a target is asked for it.
    if (state.options.fittedAim && state.calibrationStep == kPromptStep) {
        const int next = pairNextStep(calibrationSeats(pair), kPromptStep, true);
        if (next != kPromptStep) goToStep(state, next);
    }
    const int step = state.calibrationStep;

    for (const std::size_t index : readingOrder(pair)) {
        Seat& seat = pair.seats[index];
        if (!readSeat(seat) || !firePressedNow(seat)) continue;
        if (step == kPromptStep) {
            if (pair.numbers.of(index) == 0) continue;
            startMatch(state, state.arcade ? arcadeMenuScene : pairPlayScene);
            break;
        }
        if (!shootsAt(state, index, step)) continue;
        state.sound.play(GameSound::Shot);
        seat.shotThisStep = takeShot(state, index, step);
    }
    if (state.currentScene == pairCalibrationScene && step < kPromptStep &&
        pairStepDone(calibrationSeats(pair), step, state.options.fittedAim)) {
        goToStep(state, pairNextStep(calibrationSeats(pair), step, state.options.fittedAim));
    }
    drawStep(state, step);
}
