#pragma once

#include <string>
#include <vector>

#include "arcade_geometry.h"

struct GameState;

// The arcade's view of its one or two players, whichever game holds them:
// the one-player board in GameState, or the pair's seats. Player 0 is the
// one player or player 1, player 1 is player 2.

int arcadePlayerCount(const GameState& state);

// A press of fire in this frame (fire going down), where the raw reading
// points: the crosshair's centre, where a shot is judged.
struct ArcadePress {
    int player = 0;
    Point at;
};

// Reads each player's board once, moves their crosshair, and answers the
// presses in the order the boards were read; with `shotsOnly` only those
// with shots enabled. Never waits for a release.
std::vector<ArcadePress> readArcadePlayers(GameState& state, bool shotsOnly);

// Each player's crosshair where it was last moved, while their board is there.
void drawArcadeCrosshairs(GameState& state);

// The board's port of a player, as the saved aims and the scores name it.
std::string arcadePlayerPort(const GameState& state, int player);
