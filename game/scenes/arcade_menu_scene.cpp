// The arcade's menu: a large target per mode with its name under it and
// CALIBRATE below; a shot on a target starts its mode (or goes back to the
// calibration, which the aim then comes from). No sleep: a frame reads each
// board once and never waits for a release. Main thread.
#include "arcade_drawing.h"
#include "arcade_menu.h"
#include "arcade_players.h"
#include "arcade_session.h"
#include "game_state.h"
#include "screen_layout.h"

void arcadeMenuScene() {
    GameState& state = game();
    const ALLEGRO_FONT* small = state.smallFont.get();
    drawCentredText(state.largeFont.get(), arcadeBlack(), kWindowMiddleX, 60, "SHOOT A MODE");
    for (const MenuTarget& target : menuTargets()) {
        drawRingTarget(target.centre, target.radius);
        drawCentredText(small, arcadeBlack(), target.centre.x, target.centre.y + target.radius + 8,
                        std::string(target.label));
    }

    for (const ArcadePress& press : readArcadePlayers(state, true)) {
        state.sound.play(GameSound::Shot);
        const std::optional<MenuChoice> choice = menuChoiceAt(press.at);
        if (!choice) continue;
        state.sound.play(GameSound::MenuChoice);
        if (choice->calibrate) {
            arcadeBackToCalibration();
        } else {
            startArcadeMode(choice->mode);
        }
        break;  // the first choice of a frame counts
    }
    drawArcadeCrosshairs(state);
}
