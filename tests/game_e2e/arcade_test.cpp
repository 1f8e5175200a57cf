// The arcade as a player meets it (gallery --arcade) on the emulated board:
// the menu chosen by shooting, each mode's own rule, the results with the
// table, the initials entered by shooting, the scores kept across runs and
// shown by gallery --scores. The timed modes are shortened to a few seconds
// (GALLERY_ARCADE_MATCH_SECONDS).
#include <chrono>
#include <cmath>
#include <thread>

#include <nlohmann/json.hpp>

#include "arcade_player.h"
#include "game_test.h"
#include "game_texts.h"
#include "initials_entry.h"
#include "pair_player.h"
#include "player.h"
#include "process/child_process.h"

namespace {

using ArcadeTest = GameTest;

const TextPlacement& kMenuTitle = kArcadeMenuTitle;
const TextPlacement kToTheMenu{"PRESS FIRE FOR THE MENU", 32, 640, 670};
const TextPlacement kToTheInitials{"PRESS FIRE TO ENTER YOUR INITIALS", 32, 640, 670};
const TextPlacement kInitialsTitle{"NEW HIGH SCORE! SHOOT YOUR INITIALS", 32, 640, 40, Ink::Red};
const TextPlacement kFalseStart{"FALSE START", 48, 640, 250, Ink::Red};

TextPlacement resultsTitle(const std::string& mode) { return {mode + " RESULTS", 48, 640, 10}; }
TextPlacement roundLine(int round) {
    return {"ROUND " + std::to_string(round) + " OF 10", 32, 640, 0};
}

// The options hold a pointer to the caller's home, so that home must stay alive for as long as
// they are in use. The match length goes in as whole seconds through the environment.
GameRunOptions arcadeRun(const PlayerHome& home, int matchSeconds) {
    GameRunOptions options;
    options.arguments = {"--arcade"};
    options.home = &home;
    options.environment = {"GALLERY_ARCADE_MATCH_SECONDS=" + std::to_string(matchSeconds)};
    return options;
}

// The precision target's orange centre, found by its colour.
std::optional<ScreenPoint> precisionCentre(const screen::RgbImage& shot) {
    // Averages the coordinates of the matching pixels. The final 0.5 goes from pixel index to
    // pixel middle: matches in columns 100, 101 and 102 average 101 and give 101.5. The top 60
    // rows are left out, so orange there cannot pull the average away.
    double sumX = 0, sumY = 0, count = 0;
    for (int y = 60; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const screen::Rgb pixel = shot.at(x, y);
            if (pixel.r > 220 && pixel.g > 110 && pixel.g < 170 && pixel.b < 40) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    // A handful of stray orange pixels does not count as a target, and the early return also keeps
    // a count of zero away from the division below.
    if (count < 50) return std::nullopt;
    return ScreenPoint{sumX / count + 0.5, sumY / count + 0.5};
}

// gallery --scores --json in the run's home.
nlohmann::json keptScores(const PlayerHome& home) {
    // Runs the program a second time in the same environment as the game, so it looks up the
    // scores where the game left them. The output is parsed after the wait for the exit, and with
    // exceptions off: malformed JSON gives a discarded value instead of throwing out of the test.
    process::ChildOptions options;
    options.argv = {GAME_E2E_GALLERY_PROGRAM, "--scores", "--json"};
    options.environment = home.environment();
    process::ChildProcess scores(options);
    scores.waitForExit(20s);
    return nlohmann::json::parse(scores.standardOutput(), nullptr, false);
}

TEST_F(ArcadeTest, TheMenuIsChosenByShootingAndAMovingTargetMoves) {
    PlayerHome home;
    GameRunOptions options = arcadeRun(home, 3);
    // Nowhere to keep scores: one line, and the arcade plays on.
    options.environment.push_back("XDG_DATA_HOME=/dev/null/data");
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateToTheMenu(run)) << run.output();
    // /dev/null is not a directory, so making anything beneath it fails with this message whatever
    // rights the test runs with.
    EXPECT_TRUE(run.waitForLines(
        "gallery: Scores will not be kept: cannot make /dev/null/data/gallery: Not a directory", 1,
        5s, GameRun::Stream::Errors))
        << run.errorOutput();

    // Beside every target: still the menu.
    ASSERT_TRUE(shootAt(run, {640, 150}));
    // The menu is already on the screen, so checking at once would pass before the game had
    // reacted to the shot.
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(showsText(run, kMenuTitle, 1s));
    ASSERT_TRUE(shootAt(run, menuTargetOf(ArcadeMode::Moving)));

    const std::optional<screen::RgbImage> first = run.waitForScreen(isMatchScreen);
    ASSERT_TRUE(first);
    const std::optional<ScreenPoint> before = targetCentre(*first);
    std::this_thread::sleep_for(300ms);
    const std::optional<ScreenPoint> after = targetCentre(*run.screenshot());
    ASSERT_TRUE(before && after);
    // 120 pixels a second: about 36 in 0.3 s.
    EXPECT_GT(distanceBetween(*before, *after), 10.0);

    ASSERT_TRUE(showsText(run, resultsTitle("MOVING")));
    // With nowhere to keep a score, the results lead straight back to the menu instead of asking
    // for initials.
    ASSERT_TRUE(showsText(run, kToTheMenu));
    ASSERT_TRUE(pressAndReleaseFire(run, kCentreReading));
    ASSERT_TRUE(showsText(run, kMenuTitle));
    // Counted again after a whole match and the return to the menu: the message belongs to the run
    // and is not repeated for each match.
    EXPECT_EQ(
        run.countLines("gallery: Scores will not be kept: cannot make /dev/null/data/gallery: "
                       "Not a directory",
                       GameRun::Stream::Errors),
        1u);
}

// One shot at the centre and one near the rim, then the sum is read back from the kept scores
// after the game has ended.
TEST_F(ArcadeTest, APrecisionShotAtTheCentreScoresMoreThanOneAtTheEdge) {
    PlayerHome home;
    {
        // Time for two aimed shots on a slow machine.
        GameRun& run = startGame(arcadeRun(home, 8));
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(calibrateToTheMenu(run)) << run.output();
        ASSERT_TRUE(shootAt(run, menuTargetOf(ArcadeMode::Precision)));
        // waitForScreen's condition can answer just yes or no, so the centre found is passed out
        // through the captured variable. If no screenshot shows the target before the timeout, the
        // last reading was empty and so is the result.
        const auto centreOf = [&] {
            std::optional<ScreenPoint> centre;
            run.waitForScreen([&](const screen::RgbImage& shot) {
                centre = precisionCentre(shot);
                return centre.has_value();
            });
            return centre;
        };
        const std::optional<ScreenPoint> first = centreOf();
        ASSERT_TRUE(first);
        ASSERT_TRUE(shootAt(run, *first));  // the centre ring: 10
        ASSERT_TRUE(run.waitForLines("HIT", 1, 3s)) << run.output();
        std::optional<ScreenPoint> second;
        // The target moves after a hit. Asking for more than 2 pixels of distance skips
        // screenshots that still show the old place, where the second shot would be aimed wrongly.
        run.waitForScreen([&](const screen::RgbImage& shot) {
            second = precisionCentre(shot);
            return second && distanceBetween(*second, *first) > 2;
        });
        ASSERT_TRUE(second);
        ASSERT_TRUE(shootAt(run, {second->x + 44, second->y}));  // the outer ring: 1
        ASSERT_TRUE(run.waitForLines("HIT", 2, 3s)) << run.output();
        ASSERT_TRUE(showsText(run, resultsTitle("PRECISION")));
        ASSERT_TRUE(showsText(run, kToTheInitials));
        // Leaves at the prompt without entering initials; the checks below show that the score is
        // kept all the same.
        ASSERT_TRUE(run.pressEscape());
        // keptScores reads the same home from another process, so the game has to be finished with
        // it first.
        ASSERT_TRUE(run.waitForExit(10s));
    }
    const nlohmann::json kept = keptScores(home);
    ASSERT_EQ(kept["tables"].size(), 1u) << kept.dump();
    const nlohmann::json& best = kept["tables"][0]["scores"][0];
    EXPECT_EQ(kept["tables"][0]["mode"], "precision");
    // 10 for the centre plus 1 for the outer ring. Points and hits are separate here: the same two
    // shots count as 2 hits.
    EXPECT_EQ(best["score"], 11) << kept.dump();
    EXPECT_EQ(best["shots"], 2);
    EXPECT_EQ(best["hits"], 2);
}

// Fires too early in round 1, then measures round 2 from outside the game and checks that the
// printed reaction fits between the shortest and longest time that the test's own clock allows.
TEST_F(ArcadeTest, AQuickDrawFalseStartIsNamedAndTheReactionIsTheTimeToTheHit) {
    PlayerHome home;
    GameRun& run = startGame(arcadeRun(home, 3));
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateToTheMenu(run)) << run.output();
    ASSERT_TRUE(shootAt(run, menuTargetOf(ArcadeMode::QuickDraw)));
    ASSERT_TRUE(showsText(run, roundLine(1)));
    // At least a second before the target: fire now is a false start.
    ASSERT_TRUE(shootAt(run, {640, 360}));
    ASSERT_TRUE(run.waitForLines("FALSE START", 1, 3s)) << run.output();
    EXPECT_TRUE(showsText(run, kFalseStart, 2s));
    // The false start uses up its round: the next one follows without a hit in the first.
    ASSERT_TRUE(showsText(run, roundLine(2), 5s));
    EXPECT_EQ(run.countLines("HIT"), 0u);

    // The target appeared between the start of the last screenshot without
    // it and the end of the first with it.
    using Clock = std::chrono::steady_clock;
    Clock::time_point before = Clock::now();
    std::optional<ScreenPoint> target;
    Clock::time_point seen;
    // giveUp is fixed from the first value of before, so moving before inside the loop does not
    // extend the 6 seconds.
    for (const auto giveUp = before + 6s; !target && Clock::now() < giveUp;) {
        const Clock::time_point capture = Clock::now();
        const std::optional<screen::RgbImage> shot = run.screenshot();
        if (shot) target = targetCentre(*shot);
        // Uses the time from before the capture began. A time taken after it could be later than
        // the moment the target appeared, and the upper bound below would then be too tight.
        if (!target) before = capture;
        // Taken after the capture, so on the last pass the target had certainly been shown by this
        // time.
        seen = Clock::now();
    }
    ASSERT_TRUE(target);
    // A pause of about 18 frames keeps the lower bound well above zero, so a reaction printed as 0
    // would fail.
    std::this_thread::sleep_for(300ms);
    const Clock::time_point pressed = Clock::now();
    // Press and release are sent separately so that received is taken right after the press; the
    // time for the release would otherwise loosen the upper bound.
    ASSERT_TRUE(pressFire(run, anglesFor(kCentreReading, *target)));
    const Clock::time_point received = Clock::now();  // the game has read it
    ASSERT_TRUE(run.waitForLines("HIT", 1, 3s)) << run.output();
    ASSERT_TRUE(releaseFire(run, anglesFor(kCentreReading, *target)));
    const std::string output = run.output();
    const auto at = output.find("REACTION ");
    ASSERT_NE(at, std::string::npos) << output;
    // "REACTION " is nine characters long, so at + 9 is where the number starts; stod stops at the
    // first character that does not belong to it.
    const double reaction = std::stod(output.substr(at + 9));
    const auto seconds = [](Clock::duration span) {
        return std::chrono::duration<double>(span).count();
    };
    // The game counts from the frame that first showed the target to the
    // frame that read the press, each known within a frame.
    constexpr double kFrame = 1.0 / 60;
    // With before at 1.00 s, seen at 1.05, pressed at 1.35 and received at 1.37, the reaction must
    // be at least 0.30 less a frame, about 0.283, and at most 0.37 plus a frame, about 0.387.
    EXPECT_GE(reaction, seconds(pressed - seen) - kFrame) << output;
    EXPECT_LE(reaction, seconds(received - before) + kFrame) << output;
}

// The label must match a key exactly. An unknown one gives key 0, so a misspelt label shoots the
// first key instead of failing here.
std::size_t keyOf(const std::string& label) {
    for (std::size_t key = 0; key < initialsKeys().size(); ++key)
        if (initialsKeys()[key].label == label) return key;
    return 0;
}

bool shootKey(GameRun& run, const std::string& label) {
    const Point centre = initialsKeys()[keyOf(label)].centre;
    return shootAt(run, {centre.x, centre.y});
}

// The home is made outside the loop, so the second run starts with the table and the initials that
// the first one left.
TEST_F(ArcadeTest, InitialsAreEnteredByShootingAndTheTableIsKeptAcrossRuns) {
    PlayerHome home;
    for (int run_number = 1; run_number <= 2; ++run_number) {
        SCOPED_TRACE(run_number);
        // Time for an aimed shot on a slow machine.
        GameRun& run = startGame(arcadeRun(home, 5));
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(calibrateToTheMenu(run)) << run.output();
        ASSERT_TRUE(shootAt(run, menuTargetOf(ArcadeMode::Classic)));
        ASSERT_TRUE(run.waitForScreen(isMatchScreen));
        ASSERT_TRUE(fireAtTarget(run));
        ASSERT_TRUE(run.waitForLines("HIT", 1, 3s)) << run.output();
        ASSERT_TRUE(showsText(run, resultsTitle("CLASSIC")));
        ASSERT_TRUE(showsText(run, kToTheInitials));
        ASSERT_TRUE(pressAndReleaseFire(run, kCentreReading));
        ASSERT_TRUE(showsText(run, kInitialsTitle));
        if (run_number == 1) {
            // DEL takes back the X, so K, I, X, DEL, M leaves KIM, and END closes the entry.
            for (const char* key : {"K", "I", "X", "DEL", "M", "END"})
                ASSERT_TRUE(shootKey(run, key));
        } else {
            ASSERT_TRUE(shootKey(run, "END"));  // the last initials, offered
        }
        ASSERT_TRUE(showsText(run, resultsTitle("CLASSIC")));
        // This match's line in red.
        EXPECT_TRUE(showsText(
            run, {"1. KIM  1", 20, 1130, 107, run_number == 1 ? Ink::Red : Ink::Black}, 3s));
        // Both runs score 1, and on a tie the older line stays on top. In run 2 the first line is
        // therefore black and the new one, a line lower at 134 instead of 107, is red.
        if (run_number == 2) {
            EXPECT_TRUE(showsText(run, {"2. KIM  1", 20, 1130, 134, Ink::Red}, 3s));
        }
        ASSERT_TRUE(showsText(run, kToTheMenu));
        ASSERT_TRUE(pressAndReleaseFire(run, kCentreReading));
        ASSERT_TRUE(showsText(run, kMenuTitle));
        ASSERT_TRUE(run.pressEscape());
        ASSERT_TRUE(run.waitForExit(10s));
    }
    const nlohmann::json kept = keptScores(home);
    ASSERT_EQ(kept["tables"].size(), 1u) << kept.dump();
    const nlohmann::json& scores = kept["tables"][0]["scores"];
    // Two matches with the same initials and the same score remain two lines; they are not merged.
    ASSERT_EQ(scores.size(), 2u) << kept.dump();
    EXPECT_EQ(scores[0]["initials"], "KIM");
    EXPECT_EQ(scores[1]["initials"], "KIM");
    EXPECT_EQ(scores[0]["score"], 1);
}

// Calibrates two boards, lets each player hit the shared target once, then has them enter initials
// one after the other.
TEST_F(ArcadeTest, TwoPlayersShareTheTargetAndEachEntersTheirInitials) {
    PlayerHome home;
    // Time for two aimed shots, one after the other, on a slow machine.
    GameRunOptions options = arcadeRun(home, 8);
    options.arguments.insert(options.arguments.end(), {"--players", "2"});
    options.secondBoardPortPath = kSecondBoardPort;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    const PairPlayers players;
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen));
    // calibrateToTheMenu fires for a single player, so the steps are walked here instead, with
    // both players shooting at each target before the next one.
    for (const ScreenCorner corner : kCalibrationTargets) {
        for (int player : {1, 2})
            ASSERT_TRUE(shootAt(run, players, player, {corner.left + 64.0, corner.top + 64.0}));
    }
    ASSERT_TRUE(showsText(run, kStartPrompt));
    // boardOf is indexed from 0, while centreOf and shootAt take player numbers from 1: player 1
    // is boardOf[0] with centreOf(1).
    ASSERT_TRUE(pressAndReleaseFire(run, players.boardOf[0], players.centreOf(1)));
    ASSERT_TRUE(showsText(run, kMenuTitle));

    // Either player chooses; then the one target is shared.
    const ScreenPoint classic = menuTargetOf(ArcadeMode::Classic);
    ASSERT_TRUE(shootAt(run, players, 2, classic));
    // Empty on the first pass, so that any target on the match screen is accepted; afterwards it
    // holds the place of the last hit.
    std::optional<ScreenPoint> hitTarget;
    for (int player : {2, 1}) {
        // After a hit the target moves: a screenshot taken before the next
        // frame still shows it where it was hit.
        const auto targetMoved = [&hitTarget](const screen::RgbImage& image) {
            if (!isMatchScreen(image)) return false;
            const std::optional<ScreenPoint> centre = targetCentre(image);
            // More than one pixel on either axis counts as moved: after a hit at (300, 400), a
            // centre read at (300.5, 400.4) is still the old target, and one at (300, 420) is the
            // new one.
            return centre && (!hitTarget || std::abs(centre->x - hitTarget->x) > 1.0 ||
                              std::abs(centre->y - hitTarget->y) > 1.0);
        };
        const std::optional<screen::RgbImage> shot = run.waitForScreen(targetMoved);
        ASSERT_TRUE(shot);
        // Read from the very screenshot that passed the condition; a fresh one might show
        // something else.
        const std::optional<ScreenPoint> target = targetCentre(*shot);
        ASSERT_TRUE(target);
        hitTarget = target;
        ASSERT_TRUE(shootAt(run, players, player, *target));
        // The line carries the number of the player who hit, so each player's line is expected
        // once, whichever of them fired first.
        ASSERT_TRUE(run.waitForLines("HIT " + std::to_string(player), 1, 3s)) << run.output();
    }
    ASSERT_TRUE(showsText(run, resultsTitle("CLASSIC")));
    ASSERT_TRUE(showsText(run, kToTheInitials));

    // Player 1 first; player 2's shots meanwhile count for nothing.
    const auto keyPoint = [](const std::string& label) {
        const Point centre = initialsKeys()[keyOf(label)].centre;
        return ScreenPoint{centre.x, centre.y};
    };
    ASSERT_TRUE(pressAndReleaseFire(run, players.boardOf[0], players.centreOf(1)));
    // The initials screen is not waited for by its title here; without the pause the next shot
    // could arrive while the results are still up.
    std::this_thread::sleep_for(300ms);
    // If this shot counted, a Z would end up among player 1's initials and the check for AL at the
    // end would fail.
    ASSERT_TRUE(shootAt(run, players, 2, keyPoint("Z")));
    for (const char* key : {"A", "L", "END"}) ASSERT_TRUE(shootAt(run, players, 1, keyPoint(key)));
    ASSERT_TRUE(showsText(run, kToTheInitials));
    // The prompt is now player 2's, so the press comes from the second board, aimed with that
    // board's own centre.
    ASSERT_TRUE(pressAndReleaseFire(run, players.boardOf[1], players.centreOf(2)));
    std::this_thread::sleep_for(300ms);
    for (const char* key : {"B", "O", "END"}) ASSERT_TRUE(shootAt(run, players, 2, keyPoint(key)));
    ASSERT_TRUE(showsText(run, kToTheMenu));
    ASSERT_TRUE(run.pressEscape());
    ASSERT_TRUE(run.waitForExit(10s));

    const nlohmann::json kept = keptScores(home);
    ASSERT_EQ(kept["tables"].size(), 1u) << kept.dump();
    // The table records how many players it is for, besides its mode.
    EXPECT_EQ(kept["tables"][0]["players"], 2);
    const nlohmann::json& scores = kept["tables"][0]["scores"];
    ASSERT_EQ(scores.size(), 2u) << kept.dump();
    // Equal scores: player 1's line first.
    EXPECT_EQ(scores[0]["initials"], "AL");
    // Also shows that each entry went to its own player: mixed up, the two lines would carry the
    // other's initials.
    EXPECT_EQ(scores[1]["initials"], "BO");
}

TEST_F(ArcadeTest, ThePlainGameKeepsNoScores) {
    PlayerHome home;
    GameRunOptions options;
    options.home = &home;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    ASSERT_TRUE(run.pressEscape());
    ASSERT_TRUE(run.waitForExit(10s));
    const nlohmann::json kept = keptScores(home);
    // Asking for scores in a home that has none still gives valid JSON, with an empty list of
    // tables.
    EXPECT_EQ(kept["tables"].size(), 0u);
    // Checked after keptScores has run, so it covers both programs: neither playing the plain game
    // nor listing the scores makes the directory.
    EXPECT_FALSE(std::filesystem::exists(home.scoreFile().parent_path()));
    EXPECT_EQ(run.errorOutput(), "");
}

}  // namespace
