// The menu: a shot on a mode's target starts it, on CALIBRATE goes back,
// beside every target chooses nothing; and the mode names.
#include <gtest/gtest.h>

#include "arcade_menu.h"

namespace {

// Each shot is paired with the choice it must give. A shot 96 to the side of x 160 still chooses
// Classic and one at 97 chooses nothing, which pins the edge to one unit. CALIBRATE reaches less
// far: 57 beside x 640 already misses.
TEST(ArcadeMenu, AShotChoosesTheTargetItLandsOn) {
    const struct {
        Point shot;
        std::optional<MenuChoice> expected;
    } cases[] = {
        {{160, 300}, MenuChoice{false, ArcadeMode::Classic}},
        {{160 + 96, 300}, MenuChoice{false, ArcadeMode::Classic}},  // the edge counts
        {{160 + 97, 300}, std::nullopt},
        {{480, 300 - 90}, MenuChoice{false, ArcadeMode::Moving}},
        {{800 + 30, 300 + 30}, MenuChoice{false, ArcadeMode::Precision}},
        {{1120, 390}, MenuChoice{false, ArcadeMode::QuickDraw}},
        {{640, 590}, MenuChoice{true, ArcadeMode::Classic}},
        {{640 + 57, 590}, std::nullopt},
        {{640, 100}, std::nullopt},
        {{-5000, 1e9}, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<MenuChoice> got = menuChoiceAt(c.shot);
        // Both sides must agree on being empty before either is dereferenced, so a mismatch ends
        // the test here.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.shot.x << "," << c.shot.y;
        if (!got) continue;
        EXPECT_EQ(got->calibrate, c.expected->calibrate) << c.shot.x << "," << c.shot.y;
        // A calibrate choice carries a mode too, but it is left unchecked; the Classic in that row
        // is filler.
        if (!got->calibrate) {
            EXPECT_EQ(got->mode, c.expected->mode) << c.shot.x;
        }
    }
}

TEST(ArcadeMenu, TargetsLieInsideTheWindowApartWithTheirNames) {
    const auto& targets = menuTargets();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const MenuTarget& target = targets[i];
        EXPECT_GE(target.centre.x - target.radius, 0);
        EXPECT_LE(target.centre.x + target.radius, kWindowWidth);
        EXPECT_GE(target.centre.y - target.radius, 0);
        // Room for its name under it.
        EXPECT_LE(target.centre.y + target.radius + 40, kWindowHeight);
        // Starting at i + 1 takes each pair once. The distance must exceed the summed radii: a
        // shot on the edge counts, so touching targets would share a point.
        for (std::size_t j = i + 1; j < targets.size(); ++j)
            EXPECT_GT(distanceBetween(target.centre, targets[j].centre),
                      target.radius + targets[j].radius);
        if (target.mode) {
            EXPECT_EQ(target.label, modeTitle(*target.mode));
        }
    }
    EXPECT_EQ(targets[4].label, "CALIBRATE");
}

// Case does not matter, and a hyphen, a space or nothing may join the two words of quick draw. A
// part of a name or a lone hyphen names no mode.
TEST(ArcadeMode, NamesAndTitlesReadBack) {
    const struct {
        const char* text;
        std::optional<ArcadeMode> mode;
    } cases[] = {
        {"classic", ArcadeMode::Classic},
        {"MOVING", ArcadeMode::Moving},
        {"Precision", ArcadeMode::Precision},
        {"quick-draw", ArcadeMode::QuickDraw},
        {"QUICK DRAW", ArcadeMode::QuickDraw},
        {"quickdraw", ArcadeMode::QuickDraw},
        {"", std::nullopt},
        {"quick", std::nullopt},
        {"-", std::nullopt},
        {"darts", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(modeNamed(c.text), c.mode) << c.text;
    for (const ArcadeMode mode : kArcadeModes) {
        EXPECT_EQ(modeNamed(modeName(mode)), mode);
        EXPECT_EQ(modeNamed(modeTitle(mode)), mode);
    }
}

}  // namespace
