// The game's options and settings file as a player meets them: --help lists
// every option, a bad command line gets one line and status 2, the settings
// file turns the fitted aim on and the command line wins over it, and a bad
// settings file is named in one short printable line and ignored; one that
// is no regular file is never waited for.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

using OptionsTest = GameTest;

// Counts newline characters, not stretches of text: "a\nb" gives 1 and an empty string 0. A result
// of 1 therefore also means that the single line is properly ended.
std::size_t lineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// Looks for plain substrings, so the order, wording and layout of the help text may change freely.
// The text belongs on standard output, and standard error must stay empty.
TEST_F(OptionsTest, HelpListsEveryOptionAndTheSettingsFile) {
    GameRunOptions options;
    options.arguments = {"--help"};
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    // An empty result means the game did not end within ten seconds; the assertion after it stops
    // the test before the status is dereferenced.
    const std::optional<process::ExitStatus> status = run.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0);
    for (const char* listed : {"--help",
                               "--fit-aim",
                               "--no-fit-aim",
                               "--recalibrate",
                               "--smooth",
                               "--no-smooth",
                               "--smooth-min-cutoff",
                               "--smooth-beta",
                               "--sound",
                               "--mute",
                               "--volume",
                               "gallery/gallery.conf",
                               "gallery/aim.ini",
                               "[sound]",
                               "--players",
                               "[game]",
                               "--crosshair",
                               "--crosshair-colour",
                               "--crosshair-size",
                               "[player1]",
                               "[player2]"}) {
        EXPECT_NE(run.output().find(listed), std::string::npos) << listed << " is not in:\n"
                                                                << run.output();
    }
    EXPECT_EQ(run.errorOutput(), "");
}

class BadCommandLineTest : public GameTestWithParam<std::vector<std::string>> {};

// Each parameter is one whole command line, run as a test of its own, so one that is wrongly
// accepted does not keep the others from being tried.
TEST_P(BadCommandLineTest, GetsOneLineAndStatus2) {
    GameRunOptions options;
    options.arguments = GetParam();
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    const std::optional<process::ExitStatus> status = run.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 2);
    EXPECT_EQ(lineCount(run.errorOutput()), 1u) << run.errorOutput();
    // Searching backwards from position 0 can match only at position 0, so a result of 0 means
    // "starts with"; text without the prefix gives npos.
    EXPECT_EQ(run.errorOutput().rfind("gallery: ", 0), 0u) << run.errorOutput();
    EXPECT_EQ(run.output(), "");
}

// An option and its value are separate strings here, except in "--fit-aim=maybe", which is one
// argument. The cases cover unknown words, a missing value ("--smooth-beta" alone), text where a
// number belongs, numbers out of range, a list with a bad second entry ("64,big") and two options
// that contradict each other.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, BadCommandLineTest,
    testing::Values(
        std::vector<std::string>{"--bogus"}, std::vector<std::string>{"stray"},
        std::vector<std::string>{"--smooth-beta", "fast"},
        std::vector<std::string>{"--smooth-min-cutoff", "0"},
        std::vector<std::string>{"--smooth-beta"}, std::vector<std::string>{"--fit-aim=maybe"},
        std::vector<std::string>{"--volume", "1.5"}, std::vector<std::string>{"--volume", "loud"},
        std::vector<std::string>{"--mute", "--sound"}, std::vector<std::string>{"--players", "3"},
        std::vector<std::string>{"--players", "two"},
        std::vector<std::string>{"--crosshair", "star"},
        std::vector<std::string>{"--crosshair", "cross,"},
        std::vector<std::string>{"--crosshair-colour", "pink"},
        std::vector<std::string>{"--crosshair-colour", "#12345"},
        std::vector<std::string>{"--crosshair-size", "4"},
        std::vector<std::string>{"--crosshair-size", "64,big"},
        std::vector<std::string>{"--window", "100x100"},
        std::vector<std::string>{"--window", "wide"}, std::vector<std::string>{"--monitor", "0"},
        std::vector<std::string>{"--monitor", "first"}, std::vector<std::string>{"--fps", "29"},
        std::vector<std::string>{"--fps", "361"}, std::vector<std::string>{"--fps", "fast"},
        std::vector<std::string>{"--vsync", "maybe"}));

// After the five calibration shots: the fitted aim's preview, or (without
// it) the start prompt at once.
enum class AfterFive { Preview, Prompt, Neither };

// Plays the calibration through and reports which screen follows it. Neither stands for any step
// that failed: no first screen, a target that never appeared, a shot that did not succeed, or no
// known screen after the last one.
AfterFive calibrateOnce(GameRun& run) {
    // The same centre reading and a default screen serve all the steps, so the shots come from one
    // consistent player position.
    const PlayerAim aim = [](const ScreenPoint& point) {
        return anglesOnScreen(PlayerScreen{}, kCentreReading, point);
    };
    if (!run.waitForScreen(isFirstCalibrationScreen)) return AfterFive::Neither;
    for (std::size_t step = 0; step < kCalibrationTargets.size(); ++step) {
        const ScreenCorner corner = kCalibrationTargets[step];
        // The target must be seen at this step's corner before the shot; fired sooner, the shot
        // could fall while the previous step is still on screen. The short circuit means that
        // nothing is fired when the target does not appear.
        if (!run.waitForScreen(
                [&](const auto& shot) { return targetShownAt(shot, corner.left, corner.top); }) ||
            !shootCalibrationTarget(run, aim, step)) {
            return AfterFive::Neither;
        }
    }
    // The predicate records what it saw in `seen`, so the result of the wait itself is not needed:
    // if neither screen comes, the value stays Neither. Should one screenshot satisfy both checks,
    // the later one, Prompt, wins.
    AfterFive seen = AfterFive::Neither;
    run.waitForScreen([&](const screen::RgbImage& shot) {
        if (isAimPreviewScreen(shot)) seen = AfterFive::Preview;
        if (shows(shot, kStartPrompt)) seen = AfterFive::Prompt;
        return seen != AfterFive::Neither;
    });
    return seen;
}

// The two middle cases set file and option against each other in both directions, so neither can
// pass just because the file was read last. The final case holds only a comment and shows that a
// file's mere presence does not turn the fitted aim on.
TEST_F(OptionsTest, TheSettingsFileTurnsTheFittedAimOnAndTheCommandLineWins) {
    const struct {
        const char* settings;
        std::vector<std::string> arguments;
        AfterFive expected;
    } cases[] = {
        {"[aim]\nfit=true\n", {}, AfterFive::Preview},
        {"[aim]\nfit=true\n", {"--no-fit-aim"}, AfterFive::Prompt},
        {"[aim]\nfit=false\n", {"--fit-aim"}, AfterFive::Preview},
        {"# nothing chosen\n", {}, AfterFive::Prompt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " with " + std::to_string(c.arguments.size()) +
                     " options");
        // Declared before the options, which keep only a pointer to it, so that the home outlives
        // them.
        PlayerHome home;
        ASSERT_TRUE(PlayerHome::write(home.settingsFile(), c.settings));
        GameRunOptions options;
        options.home = &home;
        options.arguments = c.arguments;
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        EXPECT_EQ(calibrateOnce(run), c.expected);
        EXPECT_EQ(run.output(), "");
    }
}

TEST_F(OptionsTest, ABadSettingsFileIsNamedInOneLineAndIgnored) {
    // Several files hold a valid fit=true ahead of the faulty line. If the game kept the good part
    // of "[aim]\nfit=true\ncolour=red\n", calibration would end in the preview instead of the
    // prompt expected below.
    const char* const files[] = {
        "[aim]\nfit=perhaps\n",
        "[aim]\nfit=true\nsmoothing-beta=-1\n",
        "[aim]\nfit=true\ncolour=red\n",
        "[sound]\nvolume=3\n",
        "[game]\nplayers=3\n",
        "[game]\nplayers=2\nteams=2\n",
        "[player1]\ncrosshair=star\n",
        "[player2]\ncrosshair=dot\ncrosshair-size=1000\n",
        "[display]\nfps=500\n",
        "fit=true\n",
        "\xff\xfe[aim]\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        PlayerHome home;
        ASSERT_TRUE(PlayerHome::write(home.settingsFile(), file));
        GameRunOptions options;
        options.home = &home;
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        // The whole file is ignored: the game plays as without it.
        EXPECT_EQ(calibrateOnce(run), AfterFive::Prompt);
        // A warning: on standard error, and nothing of it on standard output.
        const std::string line = "Ignoring " + home.settingsFile().string() + ": ";
        EXPECT_EQ(run.errorOutput().rfind(line, 0), 0u) << run.errorOutput();
        EXPECT_EQ(lineCount(run.errorOutput()), 1u) << run.errorOutput();
        // Looks only for the warning's first word, so other standard output would not fail this
        // check.
        EXPECT_EQ(run.output().find("Ignoring "), std::string::npos) << run.output();
    }
}

// What the game prints of a settings file it will not use: its name and a
// short reason, on one line of printable text, however the file looks.
void expectOneShortPrintableLine(const std::string& line, const std::string& start) {
    // The limit of 200 characters applies to the reason alone, since the length of the start
    // depends on the path of the home folder.
    EXPECT_EQ(line.rfind(start, 0), 0u) << line;
    EXPECT_LE(line.size(), start.size() + 200) << line;
    // Printable ASCII, but for the quotes GLib puts around what it cites.
    std::string unquoted = line;
    // These are the three-byte UTF-8 forms of the curly double quotes. Each is swapped for a plain
    // quote, as its bytes would fail the ASCII check below; the search ends because the
    // replacement never contains the sequence sought.
    for (const std::string quote : {"\xe2\x80\x9c", "\xe2\x80\x9d"})
        for (std::size_t at; (at = unquoted.find(quote)) != std::string::npos;)
            unquoted.replace(at, quote.size(), "\"");
    // Bytes from 0x80 up fail whether char is signed (negative, so below 0x20) or unsigned (above
    // 0x7e). Tabs and DEL fail too. The cast in the message shows the byte as a number from 0 to
    // 255.
    for (char c : unquoted)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f)
            << "byte " << int(static_cast<unsigned char>(c)) << " in " << line;
}

// Drops the newline; text without one is returned whole, because substr accepts npos as a length.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Settings are read even for --help: a FIFO there (or behind a link) must not
// make the game wait for a writer that never comes.
TEST_F(OptionsTest, ASettingsFileThatIsNoRegularFileIsNamedAndNotWaitedFor) {
    const struct {
        const char* what;
        std::function<bool(const std::filesystem::path&)> make;
    } cases[] = {
        {"a FIFO", [](const auto& file) { return mkfifo(file.c_str(), 0600) == 0; }},
        {"a link to a FIFO",
         [](const auto& file) {
             const std::filesystem::path fifo = file.parent_path() / "pipe";
             // The link's target is relative and so resolves in the link's own folder, where the
             // FIFO was just made.
             return mkfifo(fifo.c_str(), 0600) == 0 && symlink("pipe", file.c_str()) == 0;
         }},
        {"a folder", [](const auto& file) { return std::filesystem::create_directory(file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerHome home;
        // The makers below create only the last path component, so the folder above it must exist
        // first.
        std::filesystem::create_directories(home.settingsFile().parent_path());
        ASSERT_TRUE(c.make(home.settingsFile()));
        GameRunOptions options;
        options.home = &home;
        options.arguments = {"--help"};
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        const std::optional<process::ExitStatus> status = run.waitForExit(10s);
        ASSERT_TRUE(status) << "--help did not return";
        EXPECT_EQ(status->shellStatus(), 0);
        // The reason is the same in all three cases, so the link has to be judged by what it leads
        // to.
        EXPECT_EQ(firstLine(run.errorOutput()),
                  "Ignoring " + home.settingsFile().string() + ": not a regular file");
    }
}

TEST_F(OptionsTest, AnUnreadableLookingSettingsFileGetsAShortPrintableLine) {
    // The fixed seed makes the noise the same on each run. Both noise cases draw from this one
    // generator in table order, so changing the length of the first also changes the bytes of the
    // second.
    std::mt19937 random(20);
    const auto noise = [&](std::size_t bytes) {
        std::string text(bytes, '\0');
        // Keeps the low byte of each draw, so NUL bytes, newlines and control characters can all
        // occur.
        for (char& c : text) c = static_cast<char>(random());
        return text;
    };
    // Texts with NUL bytes inside are built with an explicit length (12 and 24 bytes), since a
    // plain literal would end at the first NUL. Recount the length when editing one. Five
    // megabytes is 5,242,880 bytes, far beyond the 65,536 of 64 KiB.
    const struct {
        const char* what;
        std::string text;
        const char* named;  // in the reason
    } cases[] = {
        {"five megabytes of noise", noise(5 << 20), "longer than 64 KiB"},
        {"a kilobyte of noise", noise(1024), ""},
        {"a long line", "[aim]\n" + std::string(20000, 'x') + "\n", ""},
        {"a long group name", "[" + std::string(20000, 'g') + "]\n", "unknown group"},
        {"a group name of control bytes", "[\x1b[2J\x07]\nfit=true\n", "group name"},
        {"a UTF-8 byte-order mark", "\xef\xbb\xbf[aim]\nfit=true\n", "UTF-8 byte-order mark"},
        {"UTF-16", std::string("\xff\xfe[\0a\0i\0m\0]\0", 12), "UTF-16"},
        // GLib would take these without a word: the key unread, the value cut.
        {"a localised key", "[sound]\nenabled[de]=false\n",
         "line 2: enabled[de] is a localised key, which the game does not read"},
        {"a NUL byte in a value", std::string("[sound]\nvolume=0.5\0junk\n", 24),
         "line 2 holds a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerHome home;
        ASSERT_TRUE(PlayerHome::write(home.settingsFile(), c.text));
        GameRunOptions options;
        options.home = &home;
        options.arguments = {"--help"};
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(run.waitForExit(10s));
        const std::string line = firstLine(run.errorOutput());
        expectOneShortPrintableLine(line, "Ignoring " + home.settingsFile().string() + ": ");
        // An empty `named` is found at position 0 in any line, so those cases check only the form
        // of the message and not its reason.
        EXPECT_NE(line.find(c.named), std::string::npos) << line;
    }
}

}  // namespace
