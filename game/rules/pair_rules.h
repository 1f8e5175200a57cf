#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The rules of the two-player game that need neither Allegro nor a board.

inline constexpr std::size_t kPairSeats = 2;

// Who is who. A seat is one board (known by its port); it becomes a player
// by what the player does, never by the order in which the boards are
// listed: the first seat to fire at the first calibration target is player
// 1, the other player 2. A number once given is kept for the whole run.
class PlayerNumbers {
public:
    // The number of `seat`: given now if it has none yet (1, then 2).
    int onFire(std::size_t seat);
    // 0 while the seat has not fired yet.
    int of(std::size_t seat) const { return numbers_.at(seat); }
    // The seat of player `number`, or kPairSeats when nobody is.
    std::size_t seatOf(int number) const;

private:
    std::array<int, kPairSeats> numbers_{};
};

// One shot of a frame: the player and the crosshair corner of the raw
// reading at the press.
struct PairShot {
    int player = 0;
    std::int32_t crosshairX = 0;
    std::int32_t crosshairY = 0;
};

// The one target is shared: of the shots of one frame, in the order they
// were read, the first that hits takes it (a later hit in the same frame
// finds it gone). The player who took it, or 0 when every shot missed.
int takerOfTarget(std::span<const PairShot> shots, std::int32_t targetX, std::int32_t targetY);

// During the match, beside the time: "PLAYER 1: 7".
std::string pairScoreLabel(int player, std::int32_t hits);
// On the results screen: "PLAYER 1 HIT 7 TARGET(S)".
std::string pairScoreLine(int player, std::int32_t hits);
// Below them: "PLAYER 1 WINS!", "PLAYER 2 WINS!" or "DRAW!".
std::string winnerLine(std::int32_t hitsOfPlayer1, std::int32_t hitsOfPlayer2);
