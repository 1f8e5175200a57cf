// A whole two-player match: both players score, the results show both
// scores and the winner, and either player's fire starts the calibration
// again with the same players.
#include "game_test.h"
#include "game_texts.h"
#include "pair_player.h"

namespace {

using PairResultsTest = GameTest;

TEST_F(PairResultsTest, ShowBothScoresAndTheWinnerAndEitherFireStartsAgain) {
    PairPlayers players;
    players.boardOf = {1, 0};  // player 1 on the board at port 2
    GameRunOptions options;
    options.arguments = {"--players", "2"};
    options.secondBoardPortPath = kSecondBoardPort;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateBothAndStart(run, players)) << run.output();

    // Player 2 scores twice, player 1 once.
    for (const int player : {2, 1, 2}) {
        const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
        ASSERT_TRUE(target);
        const std::size_t hits = run.countLines("HIT " + std::to_string(player));
        ASSERT_TRUE(shootAt(run, players, player, *target));
        ASSERT_TRUE(run.waitForLines("HIT " + std::to_string(player), hits + 1, 5s))
            << run.output();
        ASSERT_TRUE(run.waitForScreen([&](const auto& shot) {
            const std::optional<ScreenPoint> now = targetCentre(shot);
            return now && distanceBetween(*now, *target) > 2.0;
        })) << "the target did not jump";
    }
    ASSERT_TRUE(aimAt(run, players, 1, {640, 650}) && aimAt(run, players, 2, {640, 650}));

    const std::optional<screen::RgbImage> results = run.waitForScreen(
        [](const auto& shot) { return shows(shot, kPlayAgainPrompt); }, 70s, 200ms);
    ASSERT_TRUE(results) << "no results after the minute";
    EXPECT_TRUE(shows(*results, pairScoreLine(1, 1)));
    EXPECT_TRUE(shows(*results, pairScoreLine(2, 2)));
    EXPECT_TRUE(shows(*results, winnerLine("PLAYER 2 WINS!")));
    EXPECT_FALSE(shows(*results, winnerLine("PLAYER 1 WINS!")));

    // Player 2's fire: the calibration begins again, player 1 still the
    // board at port 2.
    ASSERT_TRUE(pressAndReleaseFire(run, players.boardOf[1], players.centreOf(2)));
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << "not back to the calibration";
    ASSERT_TRUE(calibrateBothAndStart(run, players)) << run.output();
    const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    ASSERT_TRUE(target);
    ASSERT_TRUE(shootAt(run, players, 1, *target));
    EXPECT_TRUE(run.waitForLines("HIT 1", 2, 5s)) << run.output();
}

}  // namespace
