// While fire is held, and while the board fails with fire held during a
// shot, the game waits for the release without asking the board at full
// speed, and Escape or a window close still ends it promptly. A press held
// through a failure is still one shot.
#include <ostream>
#include <thread>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

enum class Where { Calibration, Match };
enum class Ending { Escape, WindowClose };

// What the board does once fire is down: keep it held, or fail from then on
// (the release that follows never reaches the game).
enum class Trouble { HeldDown, Stall, ShortAnswer, NoAnswer, LateAnswer, MalformedRecord };

// One row of the table below: where fire goes down, what the board does next and how the game is
// asked to end. The name becomes part of the test's name.
struct HeldCase {
    const char* name;
    Where where;
    Trouble trouble;
    Ending ending;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const HeldCase& held, std::ostream* out) { *out << held.name; }

constexpr auto kPromptly = 5s;
// Far above the paced wait's 100 polls a second, far below a spinning one's
// thousands.
constexpr double kMostRequestsPerSecond = 300.0;

boardemu::Record malformedRecord() {
    boardemu::Record record;
    record.fill('?');
    return record;
}

// Starts the trouble and lets go of fire; false when the bus refused.
bool startTrouble(GameRun& run, Trouble trouble) {
    boardemu::UsbTestbed& bus = run.bus();
    bool set = true;
    switch (trouble) {
        // Returns before the release at the end, so fire stays down as the test pressed it.
        case Trouble::HeldDown: return true;
        case Trouble::Stall:
            set = bus.updateFaults(
                run.board(), [](boardemu::Faults& f) { f.answer = boardemu::AnswerMode::Stall; });
            break;
        case Trouble::ShortAnswer:
            set = bus.updateFaults(run.board(), [](boardemu::Faults& f) {
                f.answer = boardemu::AnswerMode::Short;
                f.shortLength = 8;
            });
            break;
        case Trouble::NoAnswer:
            set = bus.updateFaults(
                run.board(), [](boardemu::Faults& f) { f.answer = boardemu::AnswerMode::None; });
            break;
        case Trouble::LateAnswer:
            set = bus.updateFaults(run.board(), [](boardemu::Faults& f) { f.answerDelay = 550ms; });
            break;
        // Returns early as well: the release record set below would replace the malformed one.
        case Trouble::MalformedRecord: return bus.setRecord(run.board(), malformedRecord());
    }
    // The release is set only once the fault is in force. The other way round, a poll in between
    // could carry the release to the game and end the very wait the test is about.
    return set &&
           bus.setRecord(run.board(), boardemu::formatRecord(boardAt(kCentreReading, true, false)));
}

// Counts what the game asks, not what the board answers: with a board that answers nothing, a
// count of answers would stay still however fast the game asked. The count runs from the start of
// the bus, so callers take differences.
std::size_t requests(GameRun& run) {
    return run.bus().events().count(boardemu::EventKind::Request, run.board());
}

class HeldFireTest : public GameTestWithParam<HeldCase> {};

TEST_P(HeldFireTest, TheGameEndsPromptlyWithoutSpinning) {
    const HeldCase& held = GetParam();
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    if (held.where == Where::Calibration) {
        ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();
    } else {
        ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    }
    // Looked up while the game runs, because its id is needed after the exit to check that the
    // window has gone.
    const std::optional<screen::WindowInfo> window = run.gameWindow();
    ASSERT_TRUE(window);

    // The press has to come before the trouble, since a failing board could not deliver it.
    ASSERT_TRUE(pressFire(run, kCentreReading));
    ASSERT_TRUE(startTrouble(run, held.trouble)) << run.bus().error();

    const std::size_t requestsBefore = requests(run);
    const auto watchStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(1500ms);
    // Divides by the time measured, as a sleep may last longer than asked. 150 requests in 1.5 s
    // are 100 a second; if the thread woke only after 3 s, 300 requests would still give 100, not
    // 200.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - watchStart).count();
    const double perSecond = static_cast<double>(requests(run) - requestsBefore) / seconds;
    RecordProperty("board_requests_per_second", static_cast<int>(perSecond));
    // Not fatal, so the ending is still tried when the rate is too high. Over 1.5 s the limit
    // allows just under 450 requests.
    EXPECT_LT(perSecond, kMostRequestsPerSecond) << "the wait for the release spins";

    ASSERT_TRUE(held.ending == Ending::Escape ? run.pressEscape() : run.requestWindowClose());
    const std::optional<process::ExitStatus> status = run.waitForExit(kPromptly);
    ASSERT_TRUE(status) << "gallery still runs " << kPromptly.count() << " s after the request";
    EXPECT_EQ(status->shellStatus(), 0) << status->describe();
    EXPECT_TRUE(screen::waitUntilWindowGone(run.x(), window->id, 2s));
    EXPECT_EQ(run.errorOutput(), "");
}

// Held fire is tried in both places with both endings. A stall leaves out only the window close in
// calibration, and the other four troubles' rows, short, missing, late and malformed answers, run
// in the match with Escape. Names must be unique and fit for a gtest name, as the last argument
// uses them unchanged.
INSTANTIATE_TEST_SUITE_P(
    WhileTheGameWaitsForTheRelease, HeldFireTest,
    ::testing::Values(HeldCase{"EscapeWithFireHeldInCalibration", Where::Calibration,
                               Trouble::HeldDown, Ending::Escape},
                      HeldCase{"CloseWithFireHeldInCalibration", Where::Calibration,
                               Trouble::HeldDown, Ending::WindowClose},
                      HeldCase{"EscapeWithFireHeldInTheMatch", Where::Match, Trouble::HeldDown,
                               Ending::Escape},
                      HeldCase{"CloseWithFireHeldInTheMatch", Where::Match, Trouble::HeldDown,
                               Ending::WindowClose},
                      HeldCase{"EscapeWhileTheBoardStallsInCalibration", Where::Calibration,
                               Trouble::Stall, Ending::Escape},
                      HeldCase{"EscapeWhileTheBoardStallsInTheMatch", Where::Match, Trouble::Stall,
                               Ending::Escape},
                      HeldCase{"CloseWhileTheBoardStallsInTheMatch", Where::Match, Trouble::Stall,
                               Ending::WindowClose},
                      HeldCase{"EscapeWhileAnswersAreShortInTheMatch", Where::Match,
                               Trouble::ShortAnswer, Ending::Escape},
                      HeldCase{"EscapeWhileNothingIsAnsweredInTheMatch", Where::Match,
                               Trouble::NoAnswer, Ending::Escape},
                      HeldCase{"EscapeWhileAnswersComeTooLateInTheMatch", Where::Match,
                               Trouble::LateAnswer, Ending::Escape},
                      HeldCase{"EscapeWhileRecordsAreMalformedInTheMatch", Where::Match,
                               Trouble::MalformedRecord, Ending::Escape}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

using HeldShotTest = GameTest;

// A hit whose release is lost in a stall: when the board answers again, the
// release ends the wait, the match goes on, and only the next press fires.
TEST_F(HeldShotTest, AShotHeldThroughAStallIsOneShot) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    ASSERT_TRUE(target);
    const BoardAngles onTarget = anglesFor(kCentreReading, *target);
    ASSERT_TRUE(aimAt(run, kCentreReading, *target));
    ASSERT_TRUE(pressFire(run, onTarget));
    // The stall may begin only after the hit has been counted; otherwise the count of one below
    // would not show that the press had fired before the failure.
    ASSERT_TRUE(run.waitForLines("HIT", 1, 5s)) << run.output();

    ASSERT_TRUE(run.bus().updateFaults(
        run.board(), [](boardemu::Faults& f) { f.answer = boardemu::AnswerMode::Stall; }));
    // Fire is let go while the board stalls, the same order as in startTrouble, so the game cannot
    // see the release yet.
    ASSERT_TRUE(
        run.bus().setRecord(run.board(), boardemu::formatRecord(boardAt(onTarget, true, false))));
    // Gives a press that is wrongly taken twice a second's time to show up as another HIT line.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(run.countLines("HIT"), 1u) << run.output();

    // The record set during the stall is still in place, so the first normal answer carries the
    // release.
    ASSERT_TRUE(run.bus().updateFaults(
        run.board(), [](boardemu::Faults& f) { f.answer = boardemu::AnswerMode::Normal; }));
    // Answered polls show that the game is reading the board again. Without this wait, the count
    // below could pass merely because no answer had arrived yet.
    ASSERT_TRUE(run.waitForPolls(5));
    EXPECT_TRUE(run.waitForScreen(isMatchScreen, 5s)) << "the match does not go on";
    EXPECT_EQ(run.countLines("HIT"), 1u) << "the held press fired twice: " << run.output();

    // A shot without a target is passed over, and a shift of up to 2 pixels counts as the same
    // place: a target 1 pixel away is still the old one, one 3 pixels away has moved.
    const std::optional<screen::RgbImage> moved = run.waitForScreen([&](const auto& shot) {
        const std::optional<ScreenPoint> now = targetCentre(shot);
        return now && distanceBetween(*now, *target) > 2.0;
    });
    ASSERT_TRUE(moved) << "the hit target did not move";
    // Taken from the very shot that showed the move, so the aim belongs to the target's new place.
    const std::optional<ScreenPoint> next = targetCentre(*moved);
    ASSERT_TRUE(next);
    ASSERT_TRUE(aimAt(run, kCentreReading, *next));
    ASSERT_TRUE(pressAndReleaseFire(run, anglesFor(kCentreReading, *next)));
    // The count covers the whole run, so 2 means the earlier hit and exactly this press, or more
    // if others followed.
    EXPECT_TRUE(run.waitForLines("HIT", 2, 5s)) << run.output();
}

}  // namespace
