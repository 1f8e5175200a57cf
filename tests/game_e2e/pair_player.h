#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "game_run.h"
#include "game_texts.h"
#include "player.h"

// Two test players, each with a board of a GameRun with a second board
// (boards 0 and 1), as the two-player game (gallery --players 2) meets them.
// Each action waits until the game has received the board's new record.

// Board 0 sits at port 1, board 1 at port 2 (listed first by libusb).
inline const std::vector<std::uint8_t> kSecondBoardPort{2};

// The players' readings at the middle calibration target: apart from each
// other, so that an aim taken from the other board's centre shows.
inline constexpr std::array<BoardAngles, 2> kPairCentres{{{12.34, -5.67}, {-4.5, 3.25}}};

struct PairPlayers {
    // The board of player 1 and of player 2 (0 or 1 each).
    std::array<std::size_t, 2> boardOf{0, 1};
    // The reading the board of player N (1 or 2) gives at the middle target.
    const BoardAngles& centreOf(int player) const { return kPairCentres[player - 1]; }
};

bool pressAndReleaseFire(GameRun& run, std::size_t board, const BoardAngles& angles);

// Player `player`'s board aimed at `point`, fire released.
bool aimAt(GameRun& run, const PairPlayers& players, int player, const ScreenPoint& point);
// Aims there, presses and releases fire.
bool shootAt(GameRun& run, const PairPlayers& players, int player, const ScreenPoint& point);

// From the first calibration frame to the first frame of the match: at each
// target player 1 shoots first, then player 2 (so player 1's board is the
// first to fire at the middle one); then player 1 starts the match. Answers
// the first screenshot of the match; nothing when it did not begin.
std::optional<screen::RgbImage> calibrateBothAndStart(GameRun& run, const PairPlayers& players);

// The two-player texts.
inline TextPlacement pairScoreLabel(int player, int hits) {
    return TextPlacement{"PLAYER " + std::to_string(player) + ": " + std::to_string(hits), 32,
                         player == 1 ? 150.0f : 940.0f, 0};
}
inline TextPlacement pairScoreLine(int player, int hits) {
    return TextPlacement{
        "PLAYER " + std::to_string(player) + " HIT " + std::to_string(hits) + " TARGET(S)", 48, 640,
        player == 1 ? 192.0f : 252.0f};
}
inline TextPlacement winnerLine(const std::string& text) {
    return TextPlacement{text, 48, 640, 312};
}
inline TextPlacement playerAwayNotice(int player) {
    return TextPlacement{"PLAYER " + std::to_string(player) + " DISCONNECTED", 32, 640, 8,
                         Ink::Red};
}
