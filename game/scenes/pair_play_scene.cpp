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
#include "match_steps.h"
#include "pair_state.h"
#include "screen_layout.h"

namespace {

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

    beginMatchFrame(state, pairResultsScene);

    const std::vector<PairShot> shots = readPairPresses(pair, al_get_time(), true);
    if (!shots.empty()) state.sound.play(GameSound::Shot);
    if (const int taker = takerOfTarget(shots, state.targetX, state.targetY); taker != 0) {
        state.sound.play(GameSound::Hit);  // before the line, which a pipe may hold up
        ++pair.seats[pair.numbers.seatOf(taker)].hits;
        state.needNewTarget = true;  // it moves from the next frame on
        std::printf("HIT %d\n", taker);
    }

    state.target->draw();
    drawPlayers(state);
    drawMatchTime(state);
}
