/*
 * Numbers the players by who fires first, awards the shared target and words the scores.
 */
#include "pair_rules.h"

#include <algorithm>

#include "hit_test.h"

int PlayerNumbers::onFire(std::size_t seat) {
    int& number = numbers_.at(seat);
    // One more than the numbers already given: the first seat to fire finds none and gets 1, the
    // other finds one and gets 2. Firing again changes nothing.
    if (number == 0)
        number = 1 + static_cast<int>(std::count_if(numbers_.begin(), numbers_.end(),
                                                    [](int n) { return n != 0; }));
    return number;
}

std::size_t PlayerNumbers::seatOf(int number) const {
    const auto found = std::find(numbers_.begin(), numbers_.end(), number);
    // Zero marks a seat without a number, so a search for 0 could find one; it is answered as
    // nobody.
    return number == 0 || found == numbers_.end()
               ? kPairSeats
               : static_cast<std::size_t>(found - numbers_.begin());
}

int takerOfTarget(std::span<const PairShot> shots, std::int32_t targetX, std::int32_t targetY) {
    // The order of the shots decides: when both hit, the earlier one takes the target.
    for (const PairShot& shot : shots)
        if (isHit(shot.crosshairX, shot.crosshairY, targetX, targetY)) return shot.player;
    return 0;
}

std::string pairScoreLabel(int player, std::int32_t hits) {
    return "PLAYER " + std::to_string(player) + ": " + std::to_string(hits);
}

std::string pairScoreLine(int player, std::int32_t hits) {
    return "PLAYER " + std::to_string(player) + " HIT " + std::to_string(hits) + " TARGET(S)";
}

std::string winnerLine(std::int32_t hitsOfPlayer1, std::int32_t hitsOfPlayer2) {
    if (hitsOfPlayer1 == hitsOfPlayer2) return "DRAW!";
    return hitsOfPlayer1 > hitsOfPlayer2 ? "PLAYER 1 WINS!" : "PLAYER 2 WINS!";
}
