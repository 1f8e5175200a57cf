// A new high score's initials, entered by shooting the keys A to Z, DEL and
// END; the initials used last are offered first, so END alone takes them.
// With two players each enters theirs in turn, with their own board. Done,
// they go to the keeper and the results show them. No sleep. Main thread.
#include <allegro5/allegro_primitives.h>

#include <string>

#include "arcade_drawing.h"
#include "arcade_players.h"
#include "arcade_session.h"
#include "game_state.h"
#include "screen_layout.h"

namespace {

void drawKeys(const GameState& state) {
    for (const InitialsKey& key : initialsKeys()) {
        const float left = static_cast<float>(key.centre.x - kInitialsKeyWidth / 2);
        const float top = static_cast<float>(key.centre.y - kInitialsKeyHeight / 2);
        al_draw_filled_rectangle(left, top, left + static_cast<float>(kInitialsKeyWidth),
                                 top + static_cast<float>(kInitialsKeyHeight),
                                 al_map_rgb(235, 235, 235));
        al_draw_rectangle(left, top, left + static_cast<float>(kInitialsKeyWidth),
                          top + static_cast<float>(kInitialsKeyHeight), arcadeBlack(), 2.0f);
        drawCentredText(state.smallFont.get(), arcadeBlack(), key.centre.x, key.centre.y - 20,
                        key.label);
    }
}

// The entered initials, the places still free shown as underscores.
std::string shownInitials(const std::string& initials) {
    std::string shown = initials;
    while (shown.size() < kInitialsLength) shown += '_';
    std::string spaced;
    for (const char c : shown) {
        if (!spaced.empty()) spaced += ' ';
        spaced += c;
    }
    return spaced;
}

}  // namespace

void arcadeInitialsScene() {
    GameState& state = game();
    ArcadeSession& arcade = *state.arcade;
    InitialsEntry& entry = *arcade.entry;
    const int player = arcade.entering;

    const std::string who =
        arcade.players == 1 ? std::string() : "PLAYER " + std::to_string(player + 1) + ": ";
    drawCentredText(state.smallFont.get(),
                    arcade.players == 1 ? arcadeRed() : arcadePlayerColour(player), kWindowMiddleX,
                    40, who + "NEW HIGH SCORE! SHOOT YOUR INITIALS");
    drawCentredText(state.largeFont.get(), arcadeBlack(), kWindowMiddleX, 130,
                    shownInitials(entry.initials()));
    drawKeys(state);

    for (const ArcadePress& press : readArcadePlayers(state, true)) {
        if (press.player != player) continue;
        state.sound.play(GameSound::Shot);
        if (const std::optional<std::size_t> key = initialsKeyAt(press.at)) entry.press(*key);
    }
    drawArcadeCrosshairs(state);
    if (!entry.done()) return;

    state.sound.play(GameSound::MenuChoice);
    MatchStanding& standing = *arcade.standing;
    arcade.keeper.setInitials(standing.matchId, player, entry.initials());
    for (HighScore& score : standing.table)
        if (score.matchId == standing.matchId && score.seat == player)
            score.initials = entry.initials();
    arcade.initialsDone[static_cast<std::size_t>(player)] = true;
    arcade.entry.reset();
    arcade.entering = -1;
    state.currentScene = arcadeResultsScene;
}
