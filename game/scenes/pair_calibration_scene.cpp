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
        if (step < kPromptStep) {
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
// taken. A failed fit counts as taken: the step ends, and all begin again.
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
    return takeFittedShot(seat.fitted, step, seat.reading) != FittedShot::Again;
}

// The seats as the calibration's rules see them.
std::array<CalibrationSeat, kPairSeats> calibrationSeats(const GameState& state) {
    std::array<CalibrationSeat, kPairSeats> seats;
    for (std::size_t index = 0; index < kPairSeats; ++index) {
        const Seat& seat = state.pair->seats[index];
        seats[index] = CalibrationSeat{
            seatConnected(seat), state.pair->numbers.of(index) != 0, seat.shotThisStep,
            seat.fitted.round.fitFailed || seat.fitted.round.centreDoubted, !seat.fitted.takeAllFive};
    }
    return seats;
}

}  // namespace

void pairCalibrationScene() {
    GameState& state = game();
    PairGame& pair = *state.pair;
    const int step = state.calibrationStep;

    for (const std::size_t index : readingOrder(pair)) {
        Seat& seat = pair.seats[index];
        if (!readSeat(seat) || !firePressedNow(seat)) continue;
        if (step == kPromptStep) {
            if (pair.numbers.of(index) == 0) continue;
            startMatch(state, pairPlayScene);
            break;
        }
        if (seat.shotThisStep) continue;
        state.sound.play(GameSound::Shot);
        seat.shotThisStep = takeShot(state, index, step);
    }
    if (state.currentScene == pairCalibrationScene && step < kPromptStep &&
        pairStepDone(calibrationSeats(state), step)) {
        state.calibrationStep =
            pairNextStep(calibrationSeats(state), step, state.options.fittedAim);
        for (Seat& seat : pair.seats) seat.shotThisStep = false;
    }
    drawStep(state, step);
}
