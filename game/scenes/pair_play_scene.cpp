// The two-player match: 60 seconds, one target at a time, shared. Each
// player's crosshair (player 1 red, player 2 sky blue) follows their own board
// through their own aim; a press of fire with shots enabled is a shot, and
// the first shot of a frame that hits takes the target ("HIT 1\n" or
// "HIT 2\n"), which jumps. Both scores stand at the top beside the time.
// The sounds are the one-player match's: shots, hits and the countdown.
// A frame takes each board's reading once and never waits for a board or a
// release, so one player's held button or silent board never stops the
// other's crosshair. Main thread.
#include <cstdio>
#include <vector>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "game_state.h"
#include "pair_state.h"
#include "random_in_range.h"
#include "screen_layout.h"
#include "sprite_geometry.h"
#include "time_label.h"

namespace {

void placeNewTarget(GameState& state) {
    state.targetX = randomInRange(0, kTargetMaxX);  // x drawn first
    state.targetY = randomInRange(0, kTargetMaxY);
    state.target->setPosition(static_cast<float>(state.targetX), static_cast<float>(state.targetY));
    state.needNewTarget = false;
}

// Moves the seat's crosshair where its reading points (smoothed, when
// asked for) and keeps the raw point for a shot.
void follow(Seat& seat, double seconds) {
    MatchAiming& aiming = seat.aiming;
    const AimedPoints points =
        pointsOf(*aiming.aim, aiming.smoothing, seat.reading.yaw, seat.reading.pitch, seconds);
    aiming.shotX = crosshairCornerFor(points.raw.x);
    aiming.shotY = crosshairCornerFor(points.raw.y);
    seat.crosshairX = crosshairCornerFor(points.shown.x);
    seat.crosshairY = crosshairCornerFor(points.shown.y);
}

void drawPlayers(const GameState& state) {
    const PairGame& pair = *state.pair;
    for (std::size_t index = 0; index < kPairSeats; ++index) {
        const Seat& seat = pair.seats[index];
        const int number = pair.numbers.of(index);
        if (number == 0) continue;
        if (seatConnected(seat) && seat.aiming.aim) {
            Crosshair& crosshair = *pair.crosshairs[number - 1];
            crosshair.setPosition(static_cast<float>(seat.crosshairX),
                                  static_cast<float>(seat.crosshairY));
            crosshair.draw();
        }
        const std::string score = pairScoreLabel(number, seat.hits);
        const Position at = kPairScoreLabels[number - 1];
        al_draw_text(state.smallFont.get(), al_map_rgb(0, 0, 0), at.x, at.y, ALLEGRO_ALIGN_CENTRE,
                     score.c_str());
    }
}

}  // namespace

void pairPlayScene() {
    GameState& state = game();
    PairGame& pair = *state.pair;

    // Time up: the results follow from the next frame; this one is still played.
    if (state.matchEndTime - state.gameClock <= 0.0) state.currentScene = pairResultsScene;
    state.sound.countDown(state.matchEndTime, state.matchEndTime - state.gameClock);
    if (state.needNewTarget) placeNewTarget(state);

    std::vector<PairShot> shots;
    const double now = al_get_time();
    for (const std::size_t index : readingOrder(pair)) {
        Seat& seat = pair.seats[index];
        const int number = pair.numbers.of(index);
        if (!readSeat(seat) || number == 0 || !seat.aiming.aim) continue;
        follow(seat, now);
        if (firePressedNow(seat) && seat.reading.shotEnabled)
            shots.push_back(PairShot{number, seat.aiming.shotX, seat.aiming.shotY});
    }
    if (!shots.empty()) state.sound.play(GameSound::Shot);
    if (const int taker = takerOfTarget(shots, state.targetX, state.targetY); taker != 0) {
        state.sound.play(GameSound::Hit);  // before the line, which a pipe may hold up
        ++pair.seats[pair.numbers.seatOf(taker)].hits;
        state.needNewTarget = true;  // it moves from the next frame on
        std::printf("HIT %d\n", taker);
    }

    state.target->draw();
    drawPlayers(state);
    formatTimeLabel(state.matchEndTime - state.gameClock, state.timeText);
    al_draw_text(state.smallFont.get(), al_map_rgb(0, 0, 0), kTimeLabelText.x, kTimeLabelText.y,
                 ALLEGRO_ALIGN_CENTRE, state.timeText.data());
}
