// The two-player game (gallery --players 2) on two emulated boards: who is
// who follows the first fire, never the port; each player's hits count to
// them with HIT 1 / HIT 2; the one target is shared; a board that goes is
// named, the other plays on, and it comes back as the same player; with one
// board the one-player game is played.
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "game_test.h"
#include "game_texts.h"
#include "pair_player.h"
#include "player_home.h"

namespace {

constexpr const char* kConnectedAgainPlayer2 = "Kestova Board connected again (PLAYER 2).";

GameRunOptions twoBoards(std::vector<std::string> arguments = {"--players", "2"}) {
    GameRunOptions options;
    options.arguments = std::move(arguments);
    options.secondBoardPortPath = kSecondBoardPort;
    return options;
}

// Where the target is now, once it stands away from `old` (after a hit).
std::optional<ScreenPoint> targetMovedFrom(GameRun& run, const ScreenPoint& old) {
    std::optional<ScreenPoint> moved;
    run.waitForScreen([&](const screen::RgbImage& shot) {
        moved = targetCentre(shot);
        return moved && distanceBetween(*moved, old) > 2.0;
    });
    return moved && distanceBetween(*moved, old) > 2.0 ? moved : std::nullopt;
}

// The score label of a player stands clear of a target centred at `target`.
bool labelClearOf(int player, const ScreenPoint& target) {
    const double labelX = player == 1 ? 150.0 : 940.0;
    return target.y - 64.0 > 40.0 || std::abs(target.x - labelX) > 64.0 + 130.0;
}

// The time player 1's crosshair takes to follow `moves` aim changes, each
// seen on the screen before the next is made; nothing when one is not seen.
std::optional<std::chrono::milliseconds> timeToFollow(GameRun& run, const PairPlayers& players,
                                                      int moves) {
    const auto start = std::chrono::steady_clock::now();
    for (int move = 0; move < moves; ++move) {
        const ScreenPoint point{move % 2 == 0 ? 400.0 : 880.0, 200.0 + 40.0 * move};
        if (!aimAt(run, players, 1, point)) return std::nullopt;
        const bool seen = run.waitForScreen(
                                 [&](const screen::RgbImage& shot) {
                                     const std::optional<ScreenPoint> crosshair =
                                         crosshairCentre(shot);
                                     return crosshair && distanceBetween(*crosshair, point) < 6.0;
                                 },
                                 5s, 5ms)
                              .has_value();
        if (!seen) return std::nullopt;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

struct Seating {
    const char* name;
    std::size_t boardOfPlayer1;  // the board that fires first
};

void PrintTo(const Seating& seating, std::ostream* out) { *out << seating.name; }

class PairIdentityTest : public GameTestWithParam<Seating> {};

TEST_P(PairIdentityTest, TheFirstToFireIsPlayer1AndEachHitCountsToItsShooter) {
    PairPlayers players;
    players.boardOf = {GetParam().boardOfPlayer1, 1 - GetParam().boardOfPlayer1};
    GameRun& run = startGame(twoBoards());
    ASSERT_TRUE(run.started()) << run.problem();
    std::optional<screen::RgbImage> first = calibrateBothAndStart(run, players);
    ASSERT_TRUE(first) << run.output();
    EXPECT_TRUE(run.waitForScreen([](const auto& shot) {
        const std::optional<ScreenPoint> target = targetCentre(shot);
        return target && (!labelClearOf(1, *target) || !labelClearOf(2, *target) ||
                          (shows(shot, pairScoreLabel(1, 0)) && shows(shot, pairScoreLabel(2, 0))));
    })) << "no scores of 0 beside the time";

    // Player 1, then player 2, each on their own board and own aim.
    std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    ASSERT_TRUE(target);
    ASSERT_TRUE(shootAt(run, players, 1, *target));
    ASSERT_TRUE(run.waitForLines("HIT 1", 1, 5s)) << run.output();
    target = targetMovedFrom(run, *target);
    ASSERT_TRUE(target) << "the target did not jump";
    ASSERT_TRUE(shootAt(run, players, 2, *target));
    ASSERT_TRUE(run.waitForLines("HIT 2", 1, 5s)) << run.output();
    EXPECT_EQ(run.countLines("HIT 1"), 1u) << run.output();
    EXPECT_EQ(run.countLines("HIT"), 0u) << "the one-player line in a two-player game";

    target = targetMovedFrom(run, *target);
    ASSERT_TRUE(target);
    // Out of the way of the labels, the scores show.
    ASSERT_TRUE(aimAt(run, players, 1, {640, 650}) && aimAt(run, players, 2, {640, 650}));
    if (labelClearOf(1, *target) && labelClearOf(2, *target)) {
        EXPECT_TRUE(run.waitForScreen([](const auto& shot) {
            return shows(shot, pairScoreLabel(1, 1)) && shows(shot, pairScoreLabel(2, 1));
        })) << "the scores are not 1 and 1";
    }

    // A miss scores nothing for anybody.
    ASSERT_TRUE(shootAt(run, players, 2,
                        {target->x + 300 > 1200 ? target->x - 300 : target->x + 300, target->y}));
    EXPECT_EQ(run.countLines("HIT 1") + run.countLines("HIT 2"), 2u) << run.output();
}

INSTANTIATE_TEST_SUITE_P(Seatings, PairIdentityTest,
                         ::testing::Values(Seating{"BoardAtPort1FiresFirst", 0},
                                           Seating{"BoardAtPort2FiresFirst", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

using PairMatchTest = GameTest;

// Both fire at the target at once: one of them takes it, the other's shot
// finds it gone.
TEST_F(PairMatchTest, TheSharedTargetGoesToTheFirstHitOnly) {
    const PairPlayers players;
    GameRun& run = startGame(twoBoards());
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateBothAndStart(run, players)) << run.output();

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
        ASSERT_TRUE(target);
        ASSERT_TRUE(aimAt(run, players, 1, *target) && aimAt(run, players, 2, *target));
        const std::size_t before = run.countLines("HIT 1") + run.countLines("HIT 2");
        // Both presses set before the game reads either board.
        for (int player : {1, 2}) {
            ASSERT_TRUE(run.bus().setRecord(
                run.board(players.boardOf[player - 1]),
                boardAt(anglesFor(players.centreOf(player), *target), true, true)));
        }
        const std::optional<ScreenPoint> next = targetMovedFrom(run, *target);
        ASSERT_TRUE(next) << run.output();
        for (int player : {1, 2}) {
            ASSERT_TRUE(
                run.holdBoard(players.boardOf[player - 1],
                              boardAt(anglesFor(players.centreOf(player), *target), true, false)));
        }
        // A press read a frame after the other's hit is judged on the new
        // target: only one far from the old place is sure to be missed.
        if (distanceBetween(*next, *target) > 200.0) {
            EXPECT_EQ(run.countLines("HIT 1") + run.countLines("HIT 2"), before + 1)
                << run.output();
        }
    }
}

TEST_F(PairMatchTest, ABoardThatGoesIsNamedTheOtherPlaysOnAndItComesBackAsTheSamePlayer) {
    const PairPlayers players;
    GameRun& run = startGame(twoBoards());
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateBothAndStart(run, players)) << run.output();

    ASSERT_TRUE(run.unplugBoard(players.boardOf[1])) << run.bus().error();
    EXPECT_TRUE(
        run.waitForScreen([](const auto& shot) { return shows(shot, playerAwayNotice(2)); }, 5s))
        << "no notice naming player 2";
    // Player 1 plays on.
    std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    ASSERT_TRUE(target);
    ASSERT_TRUE(shootAt(run, players, 1, *target));
    ASSERT_TRUE(run.waitForLines("HIT 1", 1, 5s)) << run.output();

    ASSERT_TRUE(run.plugBoardIn(players.boardOf[1])) << run.bus().error();
    ASSERT_TRUE(run.waitForLines(kConnectedAgainPlayer2, 1, 10s)) << run.output();
    EXPECT_TRUE(
        run.waitForScreen([](const auto& shot) { return !shows(shot, playerAwayNotice(2)); }, 5s))
        << "the notice stays";
    // Back as player 2, with player 2's aim.
    target = targetMovedFrom(run, *target);
    ASSERT_TRUE(target);
    ASSERT_TRUE(shootAt(run, players, 2, *target));
    ASSERT_TRUE(run.waitForLines("HIT 2", 1, 5s)) << run.output();
    EXPECT_EQ(run.countLines("HIT 1"), 1u) << run.output();
}

// A board that stops answering, or answers late, holds up nobody but its
// own player: the other's crosshair follows as fast as with both boards
// well (a frame's wait for the slow board made it 2 to 5 frames a second),
// and the other still hits.
TEST_F(PairMatchTest, ASilentOrSlowBoardDoesNotSlowTheOtherPlayer) {
    const struct {
        const char* what;
        std::function<void(boardemu::Faults&)> fault;
    } cases[] = {
        {"no answer", [](boardemu::Faults& f) { f.answer = boardemu::AnswerMode::None; }},
        {"answers 200 ms late", [](boardemu::Faults& f) { f.answerDelay = 200ms; }},
    };
    constexpr int kMoves = 8;
    const PairPlayers players;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun& run = startGame(twoBoards());
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(calibrateBothAndStart(run, players)) << run.output();
        const std::optional<std::chrono::milliseconds> bothWell =
            timeToFollow(run, players, kMoves);
        ASSERT_TRUE(bothWell) << "the crosshair does not follow";

        ASSERT_TRUE(run.bus().updateFaults(run.board(players.boardOf[1]), c.fault));
        const std::optional<std::chrono::milliseconds> otherSlow =
            timeToFollow(run, players, kMoves);
        ASSERT_TRUE(otherSlow) << "the crosshair does not follow";
        // Relative to the same run's own pace, so that a loaded machine
        // slows both alike.
        EXPECT_LT(otherSlow->count(), 2 * bothWell->count() + 300)
            << "both boards well: " << bothWell->count() << " ms for " << kMoves << " moves";

        const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
        ASSERT_TRUE(target);
        ASSERT_TRUE(shootAt(run, players, 1, *target));
        EXPECT_TRUE(run.waitForLines("HIT 1", 1, 5s)) << run.output();
        run.pressEscape();
        ASSERT_TRUE(run.waitForExit(10s));
    }
}

// Before it has fired a board is nobody's yet: away, it is the board that
// is missing; back, it is named when it fires.
TEST_F(PairMatchTest, ABoardAwayBeforeItFiredIsNoPlayerYet) {
    const PairPlayers players;
    GameRun& run = startGame(twoBoards());
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();
    ASSERT_TRUE(run.unplugBoard(players.boardOf[1])) << run.bus().error();
    EXPECT_TRUE(run.waitForScreen(
        [](const auto& shot) { return shows(shot, kBoardDisconnectedNotice); }, 5s))
        << "no notice of the missing board";
    ASSERT_TRUE(run.plugBoardIn(players.boardOf[1])) << run.bus().error();
    ASSERT_TRUE(run.waitForLines("Kestova Board connected again.", 1, 10s)) << run.output();
    EXPECT_TRUE(calibrateBothAndStart(run, players)) << "both do not play: " << run.output();
}

TEST_F(PairMatchTest, WithOneBoardItSaysSoInOneLineAndPlaysTheOnePlayerGame) {
    GameRunOptions options;
    options.arguments = {"--players", "2"};
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    EXPECT_EQ(run.countLines("Only one Kestova Board is attached: playing the one-player game."),
              1u)
        << run.output();
    const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    ASSERT_TRUE(target);
    ASSERT_TRUE(aimAt(run, kCentreReading, *target));
    ASSERT_TRUE(pressAndReleaseFire(run, anglesFor(kCentreReading, *target)));
    EXPECT_TRUE(run.waitForLines("HIT", 1, 5s)) << run.output();
}

// The board listed first cannot be opened: the other is tried, and the
// one-player game is played with it.
TEST_F(PairMatchTest, WithTheFirstListedBoardUnopenableTheOtherPlaysTheOnePlayerGame) {
    const struct {
        const char* what;
        boardemu::NodeKind node;
        const char* line;
    } cases[] = {
        {"access denied", boardemu::NodeKind::AccessDenied,
         "Only one Kestova Board can be opened: playing the one-player game."},
        // libusb lists a board without a node no more once its open failed.
        {"no node", boardemu::NodeKind::Missing,
         "Only one Kestova Board is attached: playing the one-player game."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameRunOptions options = twoBoards();
        options.secondBoardNode = c.node;  // the board at port 2, listed first
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(calibrateAndStart(run)) << run.output();
        EXPECT_EQ(run.countLines("Cannot find Kestova Board."), 0u) << run.output();
        // The board's own failure has no line end: the game's line follows it.
        const std::string output = run.output();
        EXPECT_NE(output.find(std::string(c.line) + "\n"), std::string::npos) << output;
        const std::string failure = "CANNOT CONNECT KESTOVA BOARD";
        EXPECT_EQ(output.find(failure), output.rfind(failure)) << "the failure said twice";
        const std::string hint = "Permission denied on the board";
        EXPECT_EQ(run.errorOutput().find(hint), run.errorOutput().rfind(hint))
            << "the hint said twice";
        const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
        ASSERT_TRUE(target);
        ASSERT_TRUE(aimAt(run, kCentreReading, *target));
        ASSERT_TRUE(pressAndReleaseFire(run, anglesFor(kCentreReading, *target)));
        EXPECT_TRUE(run.waitForLines("HIT", 1, 5s)) << run.output();
        run.pressEscape();
        ASSERT_TRUE(run.waitForExit(10s));
    }
}

// Without the option, two boards make no two-player game: the first board
// libusb lists (the one at port 2) plays, the other is not read.
TEST_F(PairMatchTest, WithoutTheOptionTheFirstListedBoardPlaysAlone) {
    GameRun& run = startGame(twoBoards({}));
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();
    const std::size_t unlisted = 0;
    ASSERT_FALSE(run.holdBoard(unlisted, boardAt(kCentreReading, true, true), 1s))
        << "the second board is read";
    const std::size_t listedFirst = 1;
    ASSERT_TRUE(run.holdBoard(listedFirst, boardAt(kCentreReading, true, true)));
    ASSERT_TRUE(run.holdBoard(listedFirst, boardAt(kCentreReading, true, false)));
    EXPECT_TRUE(run.waitForScreen([](const auto& shot) {
        return targetShownAt(shot, kCalibrationTargets[1].left, kCalibrationTargets[1].top);
    })) << "the first listed board does not calibrate";
}

// Escape or a close ends the two-player game in every scene it has, as the
// one-player game ends (nothing in it waits for a button or sleeps).
TEST_F(PairMatchTest, EscapeOrACloseEndsItInCalibrationAndInTheMatch) {
    const PairPlayers players;
    for (const bool inMatch : {false, true}) {
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(std::string(escape ? "Escape" : "close") +
                         (inMatch ? " in the match" : " in calibration"));
            GameRun& run = startGame(twoBoards());
            ASSERT_TRUE(run.started()) << run.problem();
            if (inMatch) {
                ASSERT_TRUE(calibrateBothAndStart(run, players)) << run.output();
                // A player holds fire meanwhile: nothing waits for its release.
                ASSERT_TRUE(
                    run.holdBoard(players.boardOf[0], boardAt(players.centreOf(1), true, true)));
            } else {
                ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen));
            }
            ASSERT_TRUE(escape ? run.pressEscape() : run.requestWindowClose());
            // A few seconds, as for the one-player game: room for a loaded machine.
            const std::optional<process::ExitStatus> status = run.waitForExit(5s);
            ASSERT_TRUE(status) << "the game did not end";
            EXPECT_EQ(status->shellStatus(), 0);
        }
    }
}

// With --fit-aim each player is fitted to their own screen, and each fit is
// kept for that board's port. Under the fixed seat these players would
// miss everything away from the middle.
TEST_F(PairMatchTest, WithTheFittedAimEachPlayerAimsTrueOnTheirOwnScreen) {
    const std::array<PlayerScreen, 2> screens{{{22.0, 13.0, 4.0, 0.0}, {16.0, 10.0, -3.0, 2.0}}};
    const PairPlayers players;
    const auto anglesOf = [&](int player, const ScreenPoint& point) {
        return anglesOnScreen(screens[player - 1], players.centreOf(player), point);
    };
    const auto shoot = [&](GameRun& run, int player, const ScreenPoint& point) {
        const std::size_t board = players.boardOf[player - 1];
        const BoardAngles angles = anglesOf(player, point);
        return run.holdBoard(board, boardAt(angles, true, false)) &&
               pressAndReleaseFire(run, board, angles);
    };
    PlayerHome home;
    GameRunOptions options = twoBoards({"--players", "2", "--fit-aim"});
    options.home = &home;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();
    for (std::size_t step = 0; step < kCalibrationTargets.size(); ++step) {
        for (int player : {1, 2})
            ASSERT_TRUE(shoot(run, player, calibrationTargetCentre(step))) << "step " << step;
    }
    ASSERT_TRUE(run.waitForScreen([](const auto& shot) { return shows(shot, kStartPrompt); }))
        << "the fits were not taken: " << run.output();
    ASSERT_TRUE(pressAndReleaseFire(run, players.boardOf[0], anglesOf(1, {640, 360})));
    ASSERT_TRUE(run.waitForScreen(isMatchScreen));

    std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    for (int player : {1, 2, 1, 2}) {
        ASSERT_TRUE(target);
        const std::size_t hits = run.countLines("HIT " + std::to_string(player));
        ASSERT_TRUE(shoot(run, player, *target));
        ASSERT_TRUE(run.waitForLines("HIT " + std::to_string(player), hits + 1, 5s))
            << "player " << player << " missed at " << target->x << "," << target->y;
        target = targetMovedFrom(run, *target);
    }
    run.pressEscape();
    ASSERT_TRUE(run.waitForExit(10s));
    std::ifstream saved(home.savedAimsFile());
    const std::string fits((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_NE(fits.find("[board 1-1]"), std::string::npos) << fits;
    EXPECT_NE(fits.find("[board 1-2]"), std::string::npos) << fits;
}

// With --fit-aim a player away at an edge target is asked for it again
// when back, alone; the other player's fit stands (neither is sent back to
// all five targets by a fit that was never made).
TEST_F(PairMatchTest, WithTheFittedAimAPlayerBackAfterAMissedTargetIsAskedForItAlone) {
    const std::array<PlayerScreen, 2> screens{{{22.0, 13.0, 4.0, 0.0}, {16.0, 10.0, -3.0, 2.0}}};
    const PairPlayers players;
    const auto anglesOf = [&](int player, const ScreenPoint& point) {
        return anglesOnScreen(screens[player - 1], players.centreOf(player), point);
    };
    const auto shoot = [&](GameRun& run, int player, const ScreenPoint& point) {
        const std::size_t board = players.boardOf[player - 1];
        const BoardAngles angles = anglesOf(player, point);
        return run.holdBoard(board, boardAt(angles, true, false)) &&
               pressAndReleaseFire(run, board, angles);
    };
    const auto targetShown = [](GameRun& run, std::size_t step) {
        const ScreenCorner corner = kCalibrationTargets[step];
        return run
            .waitForScreen([&](const screen::RgbImage& shot) {
                return targetShownAt(shot, corner.left, corner.top);
            })
            .has_value();
    };
    PlayerHome home;
    GameRunOptions options = twoBoards({"--players", "2", "--fit-aim"});
    options.home = &home;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();
    for (std::size_t step = 0; step < 2; ++step) {
        for (int player : {1, 2})
            ASSERT_TRUE(shoot(run, player, calibrationTargetCentre(step))) << "step " << step;
    }
    // Player 2's board goes while the bottom target is shown.
    ASSERT_TRUE(targetShown(run, 2));
    ASSERT_TRUE(run.unplugBoard(players.boardOf[1])) << run.bus().error();
    ASSERT_TRUE(
        run.waitForScreen([](const auto& shot) { return shows(shot, playerAwayNotice(2)); }, 5s));
    ASSERT_TRUE(shoot(run, 1, calibrationTargetCentre(2)));
    ASSERT_TRUE(targetShown(run, 3)) << "player 1's shot did not end the target";
    ASSERT_TRUE(run.plugBoardIn(players.boardOf[1])) << run.bus().error();
    ASSERT_TRUE(run.waitForLines(kConnectedAgainPlayer2, 1, 10s)) << run.output();
    for (std::size_t step = 3; step < kCalibrationTargets.size(); ++step) {
        for (int player : {1, 2})
            ASSERT_TRUE(shoot(run, player, calibrationTargetCentre(step))) << "step " << step;
    }

    // The bottom target again, for player 2 alone; then the prompt.
    EXPECT_TRUE(targetShown(run, 2)) << "player 2 is not asked for the missed target";
    const TextPlacement notFitted{"PLAYER 2: THE AIM DID NOT FIT: SHOOT 5 TARGETS AGAIN!", 32, 640,
                                  200, Ink::Red};
    EXPECT_FALSE(shows(*run.screenshot(), notFitted)) << "a fit that was never made failed";
    ASSERT_TRUE(shoot(run, 2, calibrationTargetCentre(2)));
    ASSERT_TRUE(run.waitForScreen([](const auto& shot) { return shows(shot, kStartPrompt); }))
        << "the fits were not taken: " << run.output();
    ASSERT_TRUE(pressAndReleaseFire(run, players.boardOf[0], anglesOf(1, {640, 360})));
    ASSERT_TRUE(run.waitForScreen(isMatchScreen));

    // Both aim true with their own fits.
    std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    for (int player : {1, 2}) {
        ASSERT_TRUE(target);
        const std::size_t hits = run.countLines("HIT " + std::to_string(player));
        ASSERT_TRUE(shoot(run, player, *target));
        ASSERT_TRUE(run.waitForLines("HIT " + std::to_string(player), hits + 1, 5s))
            << "player " << player << " missed at " << target->x << "," << target->y;
        target = targetMovedFrom(run, *target);
    }
    run.pressEscape();
    ASSERT_TRUE(run.waitForExit(10s));
}

// The settings key turns the two-player game on; the command line wins.
TEST_F(PairMatchTest, TheSettingsKeyAsksForTwoPlayersAndTheCommandLineWins) {
    const TextPlacement firstFireHint{"THE FIRST TO FIRE IS PLAYER 1", 32, 640, 560};
    const struct {
        const char* settings;
        std::vector<std::string> arguments;
        bool twoPlayers;
    } cases[] = {
        {"[game]\nplayers=2\n", {}, true},
        {"[game]\nplayers=2\n", {"--players", "1"}, false},
        {"[aim]\nfit=false\n", {"--players", "2"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + (c.arguments.empty() ? "" : " --players 1"));
        PlayerHome home;
        ASSERT_TRUE(PlayerHome::write(home.settingsFile(), c.settings));
        GameRunOptions options = twoBoards(c.arguments);
        options.home = &home;
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();
        EXPECT_EQ(shows(*run.screenshot(), firstFireHint), c.twoPlayers);
        EXPECT_EQ(run.output().find("Ignoring"), std::string::npos) << run.output();
        EXPECT_EQ(run.errorOutput().find("Ignoring"), std::string::npos) << run.errorOutput();
        run.pressEscape();
        ASSERT_TRUE(run.waitForExit(10s));
    }
}

}  // namespace
