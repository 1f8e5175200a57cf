// The score of the match just played, until a press and release of fire
// sends the game back to calibration. No sleep: a frame costs one board poll.
// Main thread.
#include <string>

#include <allegro5/allegro_font.h>

#include "game_state.h"
#include "score_line.h"
#include "screen_layout.h"

void resultsScene() {
    GameState& state = game();
    const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);

    const std::string score = scoreLine(state.hitCount);
    al_draw_text(state.largeFont.get(), black, kScoreText.x, kScoreText.y, ALLEGRO_ALIGN_CENTRE,
                 score.c_str());
    al_draw_text(state.smallFont.get(), black, kPlayAgainText.x, kPlayAgainText.y,
                 ALLEGRO_ALIGN_CENTRE, "PRESS FIRE BUTTON TO PLAY AGAIN!");

    // Only the fire flag counts; shotEnabled is not looked at here.
    if (readBoard() && state.reading.firePressed) {
        waitForFireRelease();
        state.currentScene = calibrationScene;
    }
}
