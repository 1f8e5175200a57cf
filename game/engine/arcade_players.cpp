/*
 * Lets the arcade treat a single board and a pair alike: the functions branch on state.pair and
 * speak of players 0 and 1. The pair numbers its players from 1, so the index shifts by one
 * wherever the two meet.
 */
#include "arcade_players.h"

#include <allegro5/allegro.h>

#include "arcade_session.h"
#include "game_state.h"
#include "pair_state.h"
#include "seat.h"

int arcadePlayerCount(const GameState& state) { return state.pair ? 2 : 1; }

std::vector<ArcadePress> readArcadePlayers(GameState& state, bool shotsOnly) {
    std::vector<ArcadePress> presses;
    const double now = al_get_time();
    if (!state.pair) {
        ArcadeSession& arcade = *state.arcade;
        SeatView seat = state.playerSeat();
        // Leaving here keeps fireDown as it was, so a button held across a failed read is not
        // taken for a new press.
        if (!readSeat(seat) || !seat.aiming.aim) return presses;
        followSeat(seat, seat.reading, now);
        // Only the change from up to down counts: fire read as up, down, down, up, down makes two
        // presses.
        const bool pressed = state.reading.firePressed && !arcade.fireDown;
        // Stored even when the shot is not allowed, so a press made then is used up and cannot
        // count later while still held.
        arcade.fireDown = state.reading.firePressed;
        if (pressed && (state.reading.shotEnabled || !shotsOnly))
            presses.push_back({0, shotPointOf(state.aiming.shotX, state.aiming.shotY)});
        return presses;
    }
    for (const PairShot& press : readPairPresses(*state.pair, now, shotsOnly))
        presses.push_back({press.player - 1, shotPointOf(press.crosshairX, press.crosshairY)});
    return presses;
}

void drawArcadeCrosshairs(GameState& state) {
    if (!state.pair) {
        if (!boardConnected() || !state.aiming.aim) return;
        state.crosshair->setPosition(static_cast<float>(state.crosshairX),
                                     static_cast<float>(state.crosshairY));
        state.crosshair->draw();
        return;
    }
    PairGame& pair = *state.pair;
    for (std::size_t index = 0; index < kPairSeats; ++index) {
        const Seat& seat = pair.seats[index];
        const int number = pair.numbers.of(index);
        // A seat numbered 0 has no player; skipping it also keeps number - 1 below a valid index.
        if (number == 0 || !seatConnected(seat) || !seat.aiming.aim) continue;
        Crosshair& crosshair = *pair.crosshairs[static_cast<std::size_t>(number - 1)];
        crosshair.setPosition(static_cast<float>(seat.crosshairX),
                              static_cast<float>(seat.crosshairY));
        crosshair.draw();
    }
}

std::string arcadePlayerPort(const GameState& state, int player) {
    if (!state.pair) return state.board ? state.board->location() : std::string();
    const std::size_t seat = state.pair->numbers.seatOf(player + 1);
    // The seat index is checked before use; one out of range gives an empty port.
    return seat < kPairSeats ? state.pair->seats[seat].location : std::string();
}
