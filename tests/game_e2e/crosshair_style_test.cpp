// The crosshair as the player chooses it (--crosshair, --crosshair-colour,
// --crosshair-size): each style drawn centred where the board points, at its
// size, and `none` drawing nothing while a shot still lands where the board
// points.
#include <string>
#include <thread>
#include <vector>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"
#include "player_home.h"
#include "support/colour_class.h"
#include "support/image_queries.h"

namespace {

// The drawn pixels may sit this far from the aimed pixel: the board reports
// hundredths of a degree and the game truncates to whole pixels.
constexpr double kAimTolerance = 2.5;

struct Style {
    const char* name;
    std::vector<std::string> arguments;
    screen::ColourClass colour;  // what its pixels are
    int width;                   // across its drawn pixels, at most 3 pixels off
    const char* settings = "";   // the settings file's text, if any
};

void PrintTo(const Style& style, std::ostream* out) { *out << style.name; }

const Style kStyles[] = {
    {"Cross",
     {"--crosshair", "cross", "--crosshair-size", "64"},
     screen::ColourClass::CrosshairRed,
     64},
    {"Circle",
     {"--crosshair", "circle", "--crosshair-size", "80"},
     screen::ColourClass::CrosshairRed,
     80},
    {"Dot",
     {"--crosshair", "dot", "--crosshair-size", "96"},
     screen::ColourClass::CrosshairRed,
     24},
    // The second player's picture as one's own, twice the size: its ring
    // spans 62 % of the box.
    {"OwnPicture",
     {"--crosshair", std::string(GAME_E2E_ASSET_DIR) + "/crosshair_blue.png", "--crosshair-size",
      "192"},
     screen::ColourClass::CrosshairBlue,
     170},
    // The game's picture as a silhouette in the colour: its arms span 88 %.
    {"TintedPicture", {"--crosshair-colour", "sky-blue"}, screen::ColourClass::CrosshairBlue, 84},
    {"FromTheSettings",
     {},
     screen::ColourClass::CrosshairRed,
     16,
     "[player1]\ncrosshair=dot\ncrosshair-size=64\n"},
    {"ColouredCross",
     {"--crosshair", "cross", "--crosshair-colour", "#00befa", "--crosshair-size", "48"},
     screen::ColourClass::CrosshairBlue,
     48},
};

class CrosshairStyleTest : public GameTestWithParam<Style> {};

// Where the style's pixels are once the crosshair has come to `point`.
std::optional<screen::ColourRegion> drawnAt(GameRun& run, screen::ColourClass colour,
                                            const ScreenPoint& point) {
    std::optional<screen::ColourRegion> found;
    run.waitForScreen([&](const screen::RgbImage& shot) {
        const screen::ColourRegion region = screen::findColour(shot, colour);
        if (!region.found()) return false;
        const ScreenPoint middle{region.bounds.left + region.bounds.width / 2.0,
                                 region.bounds.top + region.bounds.height / 2.0};
        if (distanceBetween(middle, point) > kAimTolerance) return false;
        found = region;
        return true;
    });
    return found;
}

TEST_P(CrosshairStyleTest, IsDrawnAtItsSizeWhereTheBoardPoints) {
    PlayerHome home;
    ASSERT_TRUE(PlayerHome::write(home.settingsFile(), GetParam().settings));
    GameRunOptions options;
    options.arguments = GetParam().arguments;
    options.home = &home;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();

    for (const ScreenPoint point : {ScreenPoint{300, 500}, ScreenPoint{980, 220}}) {
        ASSERT_TRUE(aimAt(run, kCentreReading, point));
        const std::optional<screen::ColourRegion> drawn = drawnAt(run, GetParam().colour, point);
        ASSERT_TRUE(drawn) << "not drawn at " << point.x << ", " << point.y;
        EXPECT_NEAR(drawn->bounds.width, GetParam().width, 3);
        EXPECT_NEAR(drawn->bounds.height, GetParam().width, 3);
    }
    EXPECT_EQ(run.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Styles, CrosshairStyleTest, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<Style>& info) {
                             return std::string(info.param.name);
                         });

using HiddenCrosshairTest = GameTest;

TEST_F(HiddenCrosshairTest, DrawsNoCrosshairWhileShotsStillHit) {
    GameRunOptions options;
    options.arguments = {"--crosshair", "none"};
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();

    for (std::size_t hits = 1; hits <= 2; ++hits) {
        const std::optional<screen::RgbImage> shot = run.screenshot();
        ASSERT_TRUE(shot);
        const std::optional<ScreenPoint> target = targetCentre(*shot);
        ASSERT_TRUE(target);
        ASSERT_TRUE(aimAt(run, kCentreReading, *target));
        // Some frames later still nothing red: no crosshair.
        std::this_thread::sleep_for(200ms);
        EXPECT_FALSE(
            screen::findColour(*run.screenshot(), screen::ColourClass::CrosshairRed).found());
        ASSERT_TRUE(pressAndReleaseFire(run, anglesFor(kCentreReading, *target)));
        EXPECT_TRUE(run.waitForLines("HIT", hits, 5s)) << run.output();
        ASSERT_TRUE(run.waitForScreen([&](const screen::RgbImage& next) {
            const std::optional<ScreenPoint> moved = targetCentre(next);
            return moved && distanceBetween(*moved, *target) > 1.0;
        }));
    }
}

}  // namespace
