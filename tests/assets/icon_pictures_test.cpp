// The desktop icon that the generator draws in each size the build installs,
// and the generator's refusal of sizes a desktop has no use for.

#include <signal.h>
#include <unistd.h>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "allegro_picture.h"
#include "process/child_process.h"
#include "support/colour_class.h"
#include "support/image_queries.h"

namespace {

using namespace std::chrono_literals;
using screen::ColourClass;

// A side of 48 gives 48x48/apps/ and then the application id with .png. The id and the ending are
// joined as adjacent literals, so GALLERY_APP_ID must be a string literal.
std::filesystem::path iconFile(int size) {
    const std::string side = std::to_string(size);
    return std::filesystem::path(GALLERY_ICON_DIR) / (side + "x" + side) / "apps" /
           GALLERY_APP_ID ".png";
}

// The parameter is the icon's side in pixels.
class IconPictureTest : public ::testing::TestWithParam<int> {};

// The target with the crosshair over it: blue rings, the gold bull's-eye and
// red, all centred, in a round picture with transparent corners.
TEST_P(IconPictureTest, ShowsTheCrosshairOverTheTarget) {
    const int size = GetParam();
    ASSERT_TRUE(startAllegro());
    BitmapOwner icon = loadPicture(iconFile(size).string());
    ASSERT_TRUE(icon) << "cannot load " << iconFile(size);
    ASSERT_EQ(al_get_bitmap_width(icon.get()), size);
    ASSERT_EQ(al_get_bitmap_height(icon.get()), size);
    // The corner distance grows with the icon. A side of 48 gives 4, so the pixels looked at are
    // at 0 and 43 on both axes.
    const int corner = size / 10;
    for (int x : {0, size - 1 - corner}) {
        for (int y : {0, size - 1 - corner}) {
            EXPECT_EQ(alphaAt(icon.get(), x, y), 0) << "corner at " << x << "," << y;
        }
    }

    const screen::RgbImage shown = onWhite(icon.get());
    // Pixels count from 0 to size - 1, so the middle of an even side falls between two of them:
    // 31.5 for 64.
    const double middle = (size - 1) / 2.0;
    for (ColourClass colour :
         {ColourClass::TargetBlue, ColourClass::TargetGold, ColourClass::CrosshairRed}) {
        // Searched after blending onto white, so the transparent surroundings count as white and
        // not as one of these colours.
        const screen::ColourRegion region = screen::findColour(shown, colour);
        ASSERT_TRUE(region.found()) << nameOf(colour);
        // The tolerance scales with the side: 2 pixels at 64, half a pixel at 16.
        EXPECT_NEAR(region.centroidX, middle, size / 32.0) << nameOf(colour);
        EXPECT_NEAR(region.centroidY, middle, size / 32.0) << nameOf(colour);
    }
}

// GALLERY_ICON_SIZES expands to a comma-separated list inside the braces, so each size the build
// names becomes a test of its own.
INSTANTIATE_TEST_SUITE_P(InstalledSizes, IconPictureTest,
                         ::testing::ValuesIn(std::vector<int>{GALLERY_ICON_SIZES}),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // A test name may hold only letters, digits and underscores, which a
                             // number after a word satisfies.
                             return "Size" + std::to_string(info.param);
                         });

// Wraps the argument text so that PrintTo can show it in quotes; an empty size would otherwise be
// invisible in a failure message.
struct RefusedIcon {
    const char* size;
    friend void PrintTo(const RefusedIcon& refused, std::ostream* out) {
        *out << '"' << refused.size << '"';
    }
};

// The parameter is passed to the generator as text, which allows sizes that are not numbers.
class RefusedIconTest : public ::testing::TestWithParam<RefusedIcon> {};

TEST_P(RefusedIconTest, EndsWithStatusOneAndWritesNothing) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("refused_icon_" + std::to_string(::getpid()) + ".png");
    // Clears a file left by an earlier run, which would make the last check fail although the
    // generator wrote nothing.
    std::filesystem::remove(file);

    process::ChildOptions options;
    options.argv = {ASSET_GENERATOR, "--icon", GetParam().size, file.string()};
    options.environment = {"DISPLAY"};  // removed: no X server may be needed
    options.parentDeathSignal = SIGTERM;
    process::ChildProcess generator(options);
    ASSERT_TRUE(generator.started()) << generator.error();
    const std::optional<process::ExitStatus> status = generator.waitForExit(30s);
    ASSERT_TRUE(status) << "the generator did not finish";
    // Both parts matter: the generator has to exit by itself, not be ended by a signal, and with
    // status 1.
    EXPECT_TRUE(status->exited && status->code == 1) << status->describe();
    // The usage text tells a refused argument from another failure that also ends with status 1.
    EXPECT_NE(generator.standardError().find("usage:"), std::string::npos)
        << generator.standardError();
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Covers an empty text, zero, a number too small and one too large, a number with text after it
// and a negative one.
INSTANTIATE_TEST_SUITE_P(Sizes, RefusedIconTest,
                         ::testing::Values(RefusedIcon{""}, RefusedIcon{"0"}, RefusedIcon{"15"},
                                           RefusedIcon{"1025"}, RefusedIcon{"64px"},
                                           RefusedIcon{"-64"}),
                         [](const ::testing::TestParamInfo<RefusedIcon>& info) {
                             // Named by position, because texts such as 64px, -64 or the empty one
                             // would not all make valid, distinct test names.
                             return "Case" + std::to_string(info.index);
                         });

}  // namespace
