// The game's sound board on a private sound server: every sound plays at
// once, as many at a time as there are slots, and one more is dropped rather
// than waited for. Without a server it stays silent.
#include "sound_board.h"

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sound/sound_server.h"

namespace {

void useServer(const sound::SoundServer& server) {
    for (const std::string& change : server.clientEnvironment()) {
        const std::size_t equals = change.find('=');
        setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
    }
}

class SoundBoardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(chdir(GALLERY_ASSET_DIR), 0);  // where the game finds its sounds
    }
};

TEST_F(SoundBoardTest, EverySoundPlaysAndOneBeyondTheSlotsIsDropped) {
    sound::SoundServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    useServer(server);
    SoundBoard board;
    board.open(SoundChoice{});
    for (GameSound sound : {GameSound::Shot, GameSound::Hit, GameSound::Tick})
        EXPECT_TRUE(board.play(sound)) << static_cast<int>(sound);
    // The end sound lasts 800 ms: the rest of the slots fill with it.
    for (std::size_t i = 3; i < SoundBoard::kSlots; ++i)
        EXPECT_TRUE(board.play(GameSound::MatchEnd)) << "slot " << i;
    EXPECT_FALSE(board.play(GameSound::MatchEnd)) << "a ninth sound was not dropped";
}

TEST_F(SoundBoardTest, MutedOrWithoutAServerNothingPlays) {
    SoundChoice muted;
    muted.on = false;
    setenv("PULSE_SERVER", "unix:/nonexistent/gallery-sound-test", 1);
    for (const SoundChoice& choice : {muted, SoundChoice{}}) {
        SoundBoard board;
        board.open(choice);
        EXPECT_FALSE(board.play(GameSound::Hit));
    }
}

}  // namespace
