// The fitted aim, shown for a moment after the five calibration shots: the
// five targets and the crosshair following the board, so that the player
// sees the fit before the prompt. No sleep: a frame costs one board poll.
// Main thread.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "game_state.h"
#include "screen_layout.h"

void aimPreviewScene() {
    GameState& state = game();
    // The calibration left its step at the prompt, which follows once fire
    // is up, as after every calibration step: a press held across the end
    // of the preview is no press at the prompt.
    if (state.gameClock >= state.fitted.previewEndTime) {
        if (state.reading.firePressed) waitForFireRelease();
        state.currentScene = calibrationScene;
    }

    // The match's target sprite, drawn five times: it is read once, not on
    // every frame, and the match places it anew when it begins.
    Target& target = *state.target;
    for (const Position& corner : kCalibrationTargetCorners) {
        target.setPosition(corner.x, corner.y);
        target.draw();
    }
    al_draw_text(state.smallFont.get(), al_map_rgb(0, 0, 0), kAimPreviewText.x, kAimPreviewText.y,
                 ALLEGRO_ALIGN_CENTRE, "YOUR AIM IS FITTED: TRY IT ON THE TARGETS!");
    if (readBoard()) followBoard(state, state.reading, al_get_time());
    state.crosshair->draw();
}
