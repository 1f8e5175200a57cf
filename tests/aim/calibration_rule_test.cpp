// The five-shot calibration rule shared by the game and boardpointer: one
// row per sequence of shots, with the outcome of each, the step it leads to,
// and what the round says afterwards. A player whose screen spans +-20 by
// +-12 degrees; the targets at the middle and near the four edges of a
// screen of any units.
#include "calibration_rule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Outcome = CalibrationOutcome;

// How one shot is aimed.
enum class Aim {
    AtTarget,   // at the target's centre
    OtherSide,  // at the opposite edge target: the wrong side of the centre
    Beside,     // a tenth of the screen's width beside the target
};

struct Row {
    const char* name;
    ScreenExtent screen;
    std::vector<Aim> shots;  // in order, each at the step the last one led to
    std::vector<Outcome> outcomes;
    int finalStep;
    Misfire misfire;
    bool centreDoubted;
    bool fitFailed;
    bool fitted;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

constexpr ScreenExtent kWindow{1280.0, 720.0};
constexpr ScreenExtent kDevice{65536.0, 65536.0};

struct Target {
    double x;
    double y;
};

Target targetOf(int step, ScreenExtent screen) {
    const double edge = 0.09;
    const Target fractions[kCalibrationTargets] = {
        {0.5, 0.5}, {0.5, edge}, {0.5, 1.0 - edge}, {edge, 0.5}, {1.0 - edge, 0.5}};
    return {fractions[step].x * screen.width, fractions[step].y * screen.height};
}

CalibrationShot shotAt(int step, Aim aim, ScreenExtent screen) {
    const FittedAimModel seat(aimFitForScreen(20.0, 12.0, 0.0, 0.0, screen.width, screen.height),
                              15.0, -3.0);
    const Target target = targetOf(step, screen);
    Target aimed = target;
    const int opposite[kCalibrationTargets] = {0, 2, 1, 4, 3};
    switch (aim) {
        case Aim::AtTarget: break;
        case Aim::OtherSide: aimed = targetOf(opposite[step], screen); break;
        case Aim::Beside:
            if (step <= 2) aimed.x += 0.1 * screen.width;
            else aimed.y += 0.1 * screen.height;
            break;
    }
    return CalibrationShot{target.x, target.y, seat.yawAt(aimed.x), seat.pitchAt(aimed.y)};
}

const std::vector<Aim> kFiveGood(5, Aim::AtTarget);

const Row kRows[] = {
    {"FiveShotsFit",
     kWindow,
     kFiveGood,
     {Outcome::CentreTaken, Outcome::Taken, Outcome::Taken, Outcome::Taken, Outcome::Fitted},
     kCalibrationTargets,
     Misfire::None,
     false,
     false,
     true},
    {"FiveShotsFitOnADevicesUnits",
     kDevice,
     kFiveGood,
     {Outcome::CentreTaken, Outcome::Taken, Outcome::Taken, Outcome::Taken, Outcome::Fitted},
     kCalibrationTargets,
     Misfire::None,
     false,
     false,
     true},
    {"TheOtherSideIsRefusedAndAskedAgain",
     kWindow,
     {Aim::AtTarget, Aim::OtherSide, Aim::AtTarget},
     {Outcome::CentreTaken, Outcome::Refused, Outcome::Taken},
     2,
     Misfire::None,
     false,
     false,
     false},
    {"BesideTheTargetIsRefused",
     kDevice,
     {Aim::AtTarget, Aim::AtTarget, Aim::Beside},
     {Outcome::CentreTaken, Outcome::Taken, Outcome::Refused},
     2,
     Misfire::OffTarget,
     false,
     false,
     false},
    {"ARefusalSaysWhy",
     kWindow,
     {Aim::AtTarget, Aim::OtherSide},
     {Outcome::CentreTaken, Outcome::Refused},
     1,
     Misfire::WrongSide,
     false,
     false,
     false},
    {"FourRefusalsInARowTakeTheCentreBack",
     kWindow,
     {Aim::AtTarget, Aim::OtherSide, Aim::OtherSide, Aim::OtherSide, Aim::OtherSide},
     {Outcome::CentreTaken, Outcome::Refused, Outcome::Refused, Outcome::Refused,
      Outcome::CentreAgain},
     0,
     Misfire::None,
     true,
     false,
     false},
    {"ATakenShotStartsTheCountAgain",
     kWindow,
     {Aim::AtTarget, Aim::OtherSide, Aim::OtherSide, Aim::OtherSide, Aim::AtTarget, Aim::OtherSide,
      Aim::OtherSide, Aim::OtherSide},
     {Outcome::CentreTaken, Outcome::Refused, Outcome::Refused, Outcome::Refused, Outcome::Taken,
      Outcome::Refused, Outcome::Refused, Outcome::Refused},
     2,
     Misfire::WrongSide,
     false,
     false,
     false},
    {"TheCentreShotAgainEndsTheDoubt",
     kWindow,
     {Aim::AtTarget, Aim::OtherSide, Aim::OtherSide, Aim::OtherSide, Aim::OtherSide, Aim::AtTarget},
     {Outcome::CentreTaken, Outcome::Refused, Outcome::Refused, Outcome::Refused,
      Outcome::CentreAgain, Outcome::CentreTaken},
     1,
     Misfire::None,
     false,
     false,
     false},
};

class CalibrationRuleTest : public testing::TestWithParam<Row> {};

TEST_P(CalibrationRuleTest, TakesTheShotsAsTheRuleSays) {
    const Row& row = GetParam();
    CalibrationRound round;
    int step = 0;
    ASSERT_EQ(row.shots.size(), row.outcomes.size());
    for (std::size_t i = 0; i < row.shots.size(); ++i) {
        const Outcome outcome =
            takeCalibrationShot(round, step, shotAt(step, row.shots[i], row.screen), row.screen);
        ASSERT_EQ(outcome, row.outcomes[i]) << "shot " << i << " at step " << step;
        step = stepAfter(outcome, step);
    }
    EXPECT_EQ(step, row.finalStep);
    EXPECT_EQ(round.misfire, row.misfire);
    EXPECT_EQ(round.centreDoubted, row.centreDoubted);
    EXPECT_EQ(round.fitFailed, row.fitFailed);
    EXPECT_EQ(round.fit.has_value(), row.fitted);
}

INSTANTIATE_TEST_SUITE_P(Rows, CalibrationRuleTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// The fit of five shots aims as the seat does, in the screen's units.
TEST(CalibrationRule, TheFitAimsAsTheSeat) {
    CalibrationRound round;
    for (int step = 0; step < kCalibrationTargets; ++step)
        takeCalibrationShot(round, step, shotAt(step, Aim::AtTarget, kDevice), kDevice);
    ASSERT_TRUE(round.fit);
    ASSERT_EQ(round.shots.size(), 5u);
    const FittedAimModel fitted(*round.fit, round.shots[0].yaw, round.shots[0].pitch);
    const FittedAimModel seat(aimFitForScreen(20.0, 12.0, 0.0, 0.0, 65536.0, 65536.0), 15.0, -3.0);
    for (const double x : {0.0, 20000.0, 65535.0}) EXPECT_NEAR(fitted.screenX(seat.yawAt(x)), x, 2);
}

}  // namespace

// A target missed (a player away while it was shown) and shot last: the
// fifth shot taken fits, and the round knows which targets it holds.
namespace {

TEST(CalibrationRule, TheFifthShotTakenFitsWhicheverTargetCameLast) {
    CalibrationRound round;
    std::vector<Outcome> outcomes;
    for (const int step : {0, 1, 3, 4, 2})
        outcomes.push_back(
            takeCalibrationShot(round, step, shotAt(step, Aim::AtTarget, kWindow), kWindow));
    EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::CentreTaken, Outcome::Taken, Outcome::Taken,
                                              Outcome::Taken, Outcome::Fitted}));
    EXPECT_TRUE(round.fit);
    EXPECT_TRUE(round.taken.all());

    CalibrationRound missing;
    for (const int step : {0, 1, 3, 4})
        takeCalibrationShot(missing, step, shotAt(step, Aim::AtTarget, kWindow), kWindow);
    EXPECT_FALSE(missing.fit) << "four shots fitted";
    EXPECT_FALSE(missing.taken[2]);
}

}  // namespace
