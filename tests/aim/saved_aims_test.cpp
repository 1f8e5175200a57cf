// The saved aims on disk: a fit comes back as it was saved, per board, with
// the one saved last standing in for a board not seen before; saving keeps
// the other boards and leaves no temporary file behind; a file that is not
// sound is refused with one line (for its program to print) and then
// replaced whole; two games saving at once keep both boards; a link is
// written through, a FIFO left alone; a fit saved on one screen size serves
// another.
#include "saved_aims.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/temporary_directory.h"

namespace {

class SavedAimsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
    std::filesystem::path file() const { return dir_.path() / "gallery" / "aim.ini"; }

    support::TemporaryDirectory dir_{"saved-aims"};
    std::string said_;  // the line a program would print for the last load or save
};

AimFit someFit(double scale) {
    return AimFit{TangentAxis{scale, -4.25, 700.5}, TangentAxis{scale * 0.9, 1.5, 350.25}};
}

void expectSameFit(const std::optional<AimFit>& loaded, const AimFit& saved) {
    ASSERT_TRUE(loaded);
    EXPECT_DOUBLE_EQ(loaded->horizontal.pixelsPerTangent, saved.horizontal.pixelsPerTangent);
    EXPECT_DOUBLE_EQ(loaded->horizontal.footAngle, saved.horizontal.footAngle);
    EXPECT_DOUBLE_EQ(loaded->horizontal.footPixel, saved.horizontal.footPixel);
    EXPECT_DOUBLE_EQ(loaded->vertical.pixelsPerTangent, saved.vertical.pixelsPerTangent);
    EXPECT_DOUBLE_EQ(loaded->vertical.footAngle, saved.vertical.footAngle);
    EXPECT_DOUBLE_EQ(loaded->vertical.footPixel, saved.vertical.footPixel);
}

TEST_F(SavedAimsTest, NothingSavedIsNoFitAndNoComplaint) {
    testing::internal::CaptureStdout();
    said_ = "left over";
    EXPECT_FALSE(SavedAims(file()).load("1-1", said_));
    EXPECT_EQ(said_, "");
    // The library says nothing itself: its program does.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SavedAimsTest, EachBoardGetsItsOwnFitAndANewBoardTheLastSaved) {
    SavedAims saved(file());
    ASSERT_TRUE(saved.save("1-1", someFit(1584.2358049015572), said_));
    ASSERT_TRUE(saved.save("1-2.3", someFit(2000.125), said_));
    ASSERT_TRUE(saved.save("1-1", someFit(1234.5), said_));  // saved again: now the last

    SavedAims again(file());
    expectSameFit(again.load("1-1", said_), someFit(1234.5));
    expectSameFit(again.load("1-2.3", said_), someFit(2000.125));
    expectSameFit(again.load("2-7", said_), someFit(1234.5));

    // Only the file itself is left: the temporary one went by its rename.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "aim.ini");
    }
    EXPECT_EQ(entries, 1u);
}

// A fit is kept in fractions of its screen: saved on one screen size it
// comes back on another with scales and foot pixels in that screen's units,
// and an older file in pixels of the game's window still reads, then is
// written anew with every board in fractions.
AimFit scaledFit(const AimFit& fit, double byWidth, double byHeight) {
    AimFit scaled = fit;
    scaled.horizontal.pixelsPerTangent *= byWidth;
    scaled.horizontal.footPixel *= byWidth;
    scaled.vertical.pixelsPerTangent *= byHeight;
    scaled.vertical.footPixel *= byHeight;
    return scaled;
}

TEST_F(SavedAimsTest, AFitSavedOnOneScreenSizeServesAnother) {
    ASSERT_TRUE(
        SavedAims(file(), ScreenExtent{1920.0, 1080.0}).save("1-1", someFit(2400.0), said_));
    expectSameFit(SavedAims(file()).load("1-1", said_),
                  scaledFit(someFit(2400.0), 1280.0 / 1920.0, 720.0 / 1080.0));
    expectSameFit(SavedAims(file(), ScreenExtent{1600.0, 600.0}).load("1-1", said_),
                  scaledFit(someFit(2400.0), 1600.0 / 1920.0, 600.0 / 1080.0));
    expectSameFit(SavedAims(file(), kFractionsScreen).load("1-1", said_),
                  scaledFit(someFit(2400.0), 1.0 / 1920.0, 1.0 / 1080.0));
}

TEST_F(SavedAimsTest, AFileInPixelsOfTheGamesWindowReadsAndIsWrittenAnewInFractions) {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file()) << "[gallery aim]\nformat=1\nlast=1-1\n\n"
                             "[board 1-1]\nyaw-scale=2560\nyaw-foot-angle=-4.25\n"
                             "yaw-foot-pixel=640\npitch-scale=1440\npitch-foot-angle=1.5\n"
                             "pitch-foot-pixel=360\n";
    const AimFit old{TangentAxis{2560.0, -4.25, 640.0}, TangentAxis{1440.0, 1.5, 360.0}};
    expectSameFit(SavedAims(file()).load("1-1", said_), old);
    expectSameFit(SavedAims(file(), ScreenExtent{1920.0, 1080.0}).load("1-1", said_),
                  scaledFit(old, 1.5, 1.5));

    ASSERT_TRUE(SavedAims(file()).save("1-2", someFit(1500.0), said_));
    std::ifstream in(file());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("format=2"), std::string::npos) << text;
    EXPECT_NE(text.find("yaw-scale=2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pitch-foot-pixel=0.5\n"), std::string::npos) << text;
    expectSameFit(SavedAims(file()).load("1-1", said_), old);
    expectSameFit(SavedAims(file()).load("1-2", said_), someFit(1500.0));
}

TEST_F(SavedAimsTest, ACentreReadingComesBackWithItsFitAndGoesWhenSavedWithout) {
    SavedAims saved(file());
    ASSERT_TRUE(saved.save("1-1", someFit(1500.0), said_, AimCentre{12.5, -3.25}));
    ASSERT_TRUE(saved.save("1-2", someFit(1600.0), said_));
    EXPECT_FALSE(saved.loadCentre("1-2"));
    ASSERT_TRUE(saved.save("1-2", someFit(1600.0), said_, AimCentre{-170.0, 45.5}));

    SavedAims again(file());
    const std::optional<AimCentre> first = again.loadCentre("1-1");
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->yaw, 12.5);
    EXPECT_DOUBLE_EQ(first->pitch, -3.25);
    // A board not seen before takes the last one's centre with its fit.
    const std::optional<AimCentre> stranger = again.loadCentre("3-3");
    ASSERT_TRUE(stranger);
    EXPECT_DOUBLE_EQ(stranger->yaw, -170.0);
    expectSameFit(again.load("1-1", said_), someFit(1500.0));

    ASSERT_TRUE(again.save("1-1", someFit(1500.0), said_));  // the game's save: no centre
    EXPECT_FALSE(again.loadCentre("1-1"));
}

TEST_F(SavedAimsTest, AFileThatIsNotSoundIsRefusedInOneLineThenReplaced) {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file()) << "[gallery aim]\nformat=1\nlast=1-1\n\n[board 1-1]\nyaw-scale=0\n"
                             "yaw-foot-angle=0\nyaw-foot-pixel=640\npitch-scale=2700\n"
                             "pitch-foot-angle=0\npitch-foot-pixel=360\n\n[board 1-2]\n";
    SavedAims saved(file());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(saved.load("1-1", said_));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(said_, "Ignoring the saved aim in " + file().string() +
                         ": [board 1-1] holds no possible aim");

    ASSERT_TRUE(saved.save("1-3", someFit(1500.0), said_));
    EXPECT_EQ(said_, "");
    expectSameFit(SavedAims(file()).load("1-3", said_), someFit(1500.0));
    // The refused fit is gone: the one saved last stands in for its board.
    expectSameFit(SavedAims(file()).load("1-1", said_), someFit(1500.0));
}

// A value no seat gives (a scale wider than a screen of +-89.5 degrees, a
// centre reading beyond the board's +-999.99) is named in one line, and the
// fit is not used; a value just inside is.
TEST_F(SavedAimsTest, AValueNoSeatCanGiveIsNamedInOneLine) {
    struct Case {
        const char* line;  // replaces the key's line of a sound fit
        const char* says;  // after "[board 1-1] holds no possible aim"; nullptr: taken
    };
    const std::string sound =
        "[gallery aim]\nformat=2\nlast=1-1\n\n[board 1-1]\nyaw-scale=1.2\nyaw-foot-angle=0\n"
        "yaw-foot-pixel=0.5\npitch-scale=0.9\npitch-foot-angle=0\npitch-foot-pixel=0.5\n"
        "centre-yaw=10\ncentre-pitch=-4\n";
    for (const Case& c : {
             Case{"yaw-scale=1e-300", ": yaw-scale 1e-300 is a screen wider than +-89.5 degrees"},
             Case{"pitch-scale=0.0043",
                  ": pitch-scale 0.0043 is a screen wider than +-89.5 degrees"},
             Case{"yaw-scale=0.0044", nullptr},
             Case{"centre-yaw=1e308", ": centre-yaw 1e+308 is beyond the board's +-999.99"},
             Case{"centre-pitch=-1000", ": centre-pitch -1000 is beyond the board's +-999.99"},
             Case{"centre-pitch=-999.99", nullptr},
         }) {
        SCOPED_TRACE(c.line);
        const std::string key = std::string(c.line).substr(0, std::string(c.line).find('='));
        std::string text = sound;
        const std::size_t at = text.find("\n" + key + "=") + 1;
        text.replace(at, text.find('\n', at) - at, c.line);
        std::filesystem::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::trunc) << text;

        for (const ScreenExtent screen : {kFormatOneScreen, kFractionsScreen}) {
            SavedAims saved(file(), screen);
            const std::optional<AimFit> fit = saved.load("1-1", said_);
            const std::optional<AimCentre> centre = saved.loadCentre("1-1");
            if (c.says == nullptr) {
                EXPECT_TRUE(fit && centre);
                EXPECT_EQ(said_, "");
            } else {
                EXPECT_FALSE(fit);
                EXPECT_FALSE(centre);
                EXPECT_EQ(said_, "Ignoring the saved aim in " + file().string() +
                                     ": [board 1-1] holds no possible aim" + c.says);
            }
        }
    }
}

// A file of noise, or one that names a board in control bytes, gets one
// short printable line: nothing of it reaches the console raw.
TEST_F(SavedAimsTest, AFileOfNoiseIsNamedInOneShortPrintableLine) {
    std::mt19937 random(14);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const std::string files[] = {
        noise,
        "[gallery aim]\nformat=1\nlast=\x1b[2J" + std::string(5000, 'x') + "\n",
        "[gallery aim]\nformat=1\nlast=1-1\n\n[board 1-1]\nyaw-scale=\x1b]0;\x07" +
            std::string(5000, '9') + "\n",
    };
    std::filesystem::create_directories(file().parent_path());
    for (const std::string& text : files) {
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << text;
        EXPECT_FALSE(SavedAims(file()).load("1-1", said_));
        const std::string& line = said_;
        const std::string start = "Ignoring the saved aim in " + file().string() + ": ";
        EXPECT_EQ(line.rfind(start, 0), 0u) << line;
        EXPECT_LE(line.size(), start.size() + 200) << line;
        ASSERT_FALSE(line.empty());
        for (const char c : line) {
            // Printable ASCII, and the bytes of GLib's curly quotes.
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE((byte >= 0x20 && byte < 0x7f) || byte == 0xe2 || byte == 0x80 ||
                        byte == 0x9c || byte == 0x9d)
                << "byte " << int(byte) << " in " << line;
        }
    }
}

// Two games on two boards share the file; each save reads the file, adds
// its board and renames the new file over it. Unlocked, a save that reads
// before the other's rename and renames after it drops the other's board.
TEST_F(SavedAimsTest, TwoGamesSavingAtOnceKeepEachOthersBoards) {
    constexpr int kSaves = 25;
    const auto saveMany = [this](const std::string& name) {
        SavedAims saved(file());
        std::string problem;
        for (int i = 0; i < kSaves; ++i)
            EXPECT_TRUE(saved.save(name + "." + std::to_string(i), someFit(1000.0 + i), problem))
                << problem;
    };
    {
        std::jthread first(saveMany, "1-1");
        std::jthread second(saveMany, "2-1");
    }
    SavedAims saved(file());
    for (const char* name : {"1-1", "2-1"}) {
        for (int i = 0; i < kSaves; ++i) {
            const std::string board = std::string(name) + "." + std::to_string(i);
            std::ifstream in(file());
            const std::string text(std::istreambuf_iterator<char>(in), {});
            EXPECT_NE(text.find("[board " + board + "]"), std::string::npos) << board << " lost";
            expectSameFit(saved.load(board, said_), someFit(1000.0 + i));
            EXPECT_EQ(said_, "");
        }
    }
}

// A player who keeps the file elsewhere and links to it: the link stays and
// what it points at gets the fit, also when it does not exist yet.
TEST_F(SavedAimsTest, ALinkedFileIsWrittenThroughTheLink) {
    std::filesystem::create_directories(file().parent_path());
    std::filesystem::create_directories(dir_.path() / "dotfiles");
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "an existing file" : "a file not there yet");
        const std::filesystem::path target = dir_.path() / "dotfiles" / "aim.ini";
        std::filesystem::remove(target);
        std::filesystem::remove(file());
        if (targetExists) {
            ASSERT_TRUE(SavedAims(target).save("1-9", someFit(3000.0), said_));
        }
        std::filesystem::create_symlink("../dotfiles/aim.ini", file());

        ASSERT_TRUE(SavedAims(file()).save("1-1", someFit(1500.0), said_));
        EXPECT_TRUE(std::filesystem::is_symlink(file()));
        expectSameFit(SavedAims(target).load("1-1", said_), someFit(1500.0));
        if (targetExists) {
            expectSameFit(SavedAims(target).load("1-9", said_), someFit(3000.0));
        }
        expectSameFit(SavedAims(file()).load("1-1", said_), someFit(1500.0));
    }
}

// A FIFO in the file's place is neither waited on nor replaced.
TEST_F(SavedAimsTest, AFileThatIsNoRegularFileIsNeitherReadNorReplaced) {
    std::filesystem::create_directories(file().parent_path());
    ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
    SavedAims saved(file());
    EXPECT_FALSE(saved.load("1-1", said_));
    EXPECT_EQ(said_, "Ignoring the saved aim in " + file().string() + ": not a regular file");
    EXPECT_FALSE(saved.save("1-1", someFit(1500.0), said_));
    EXPECT_EQ(said_, "Cannot save the aim to " + file().string() + ": not a regular file");
    EXPECT_EQ(std::filesystem::status(file()).type(), std::filesystem::file_type::fifo);
}

}  // namespace
