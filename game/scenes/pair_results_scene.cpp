// The two-player results: both scores and who won (or a draw), until either
// player presses fire, which starts the calibration again. No sleep: a
// frame reads each board once. Main thread.
#include <allegro5/allegro_font.h>

#include "game_state.h"
#include "pair_state.h"
#include "screen_layout.h"

void pairResultsScene() {
    GameState& state = game();
    PairGame& pair = *state.pair;
    const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);

    std::array<std::int32_t, kPairSeats> hits{};
    for (int number = 1; number <= static_cast<int>(kPairSeats); ++number) {
        const std::size_t seat = pair.numbers.seatOf(number);
        if (seat < kPairSeats) hits[number - 1] = pair.seats[seat].hits;
        const std::string line = pairScoreLine(number, hits[number - 1]);
        const Position at = kPairScoreLines[number - 1];
        al_draw_text(state.largeFont.get(), black, at.x, at.y, ALLEGRO_ALIGN_CENTRE, line.c_str());
    }
    const std::string winner = winnerLine(hits[0], hits[1]);
    al_draw_text(state.largeFont.get(), black, kPairWinnerText.x, kPairWinnerText.y,
                 ALLEGRO_ALIGN_CENTRE, winner.c_str());
    al_draw_text(state.smallFont.get(), black, kPlayAgainText.x, kPlayAgainText.y,
                 ALLEGRO_ALIGN_CENTRE, "PRESS FIRE BUTTON TO PLAY AGAIN!");

    // Only the fire flag counts, as in the one-player results.
    for (const std::size_t index : readingOrder(pair)) {
        Seat& seat = pair.seats[index];
        if (readSeat(seat) && firePressedNow(seat) && pair.numbers.of(index) != 0) {
            for (Seat& each : pair.seats) {
                each.shotThisStep = false;
                each.fitted.round.taken.reset();  // a calibration of its own
            }
            state.currentScene = pairCalibrationScene;
        }
    }
}
