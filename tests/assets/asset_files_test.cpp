// The installed asset files: the pictures are reproducible, and the font is
// the packaged one and loads as the game loads it.

#include <signal.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include "allegro_picture.h"
#include "process/child_process.h"

namespace {

using namespace std::chrono_literals;

const std::filesystem::path kAssetDir = GALLERY_ASSET_DIR;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// callers check for emptiness before they trust a comparison.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(AssetFilesTest, GeneratorRedrawsByteIdenticalPicturesWithoutADisplay) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const std::filesystem::path fresh = std::filesystem::path(::testing::TempDir()) /
                                        ("asset_files_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(fresh);

    process::ChildOptions options;
    options.argv = {ASSET_GENERATOR, fresh.string()};
    options.environment = {"DISPLAY"};  // removed: no X server may be needed
    // Asks for the generator to be ended if the test process dies first, so that it is not left
    // running.
    options.parentDeathSignal = SIGTERM;
    process::ChildProcess generator(options);
    ASSERT_TRUE(generator.started() && generator.error().empty()) << generator.error();
    const std::optional<process::ExitStatus> status = generator.waitForExit(30s);
    // No status means the 30 seconds ran out; it has to be checked before the status is read.
    ASSERT_TRUE(status) << "the generator did not finish";
    ASSERT_TRUE(status->exited && status->code == 0) << status->describe() << "\n"
                                                     << generator.standardError();

    for (const char* name :
         {"crosshair_red.png", "crosshair_blue.png", "target.png", "shot.wav", "hit.wav",
          "tick.wav", "end.wav", "menu.wav", "ring.wav", "false.wav"}) {
        const std::string built = contentsOf(kAssetDir / name);
        // Two missing files would compare as equal, so the built one must have content.
        EXPECT_FALSE(built.empty()) << name;
        // Compared inside EXPECT_TRUE rather than EXPECT_EQ, which would print the binary contents
        // on a difference.
        EXPECT_TRUE(built == contentsOf(fresh / name)) << name << " differs from run to run";
    }
    std::filesystem::remove_all(fresh);
}

TEST(AssetFilesTest, FontIsThePackagedTahomaAndLoadsAtTheGamesSizes) {
    const std::string installed = contentsOf(kAssetDir / "tahoma.ttf");
    ASSERT_FALSE(installed.empty());
    // Compares the whole file, so a different font under the same name fails.
    EXPECT_TRUE(installed == contentsOf(GALLERY_FONT_SOURCE));

    // The TTF add-on must be running before a font can be loaded.
    ASSERT_TRUE(startAllegro());
    for (int size : {32, 48}) {
        ALLEGRO_FONT* font = al_load_ttf_font((kAssetDir / "tahoma.ttf").c_str(), size, 0);
        // Stops here on a failed load, as the width call below needs a real font.
        ASSERT_NE(font, nullptr) << "size " << size;
        EXPECT_GT(al_get_text_width(font, "SHOOT 5 TARGETS TO CALIBRATION!"), 0);
        al_destroy_font(font);
    }
}

}  // namespace
