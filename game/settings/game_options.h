#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "crosshair_look.h"
#include "display_choice.h"
#include "match_aim.h"
#include "one_euro_filter.h"

// What a player may choose. The defaults are the game as it always played:
// the aim of the fixed seat, centred on the middle target, no smoothing;
// sound, which shows nothing, is on.
struct GameOptions {
    bool fittedAim = false;    // fit the aim to the five calibration shots
    bool recalibrate = false;  // take all five even when a fit is saved
    bool smoothing = false;    // 1-euro filter on yaw and pitch for the crosshair
    double smoothingMinCutoff = kAimSmoothingMinCutoff;  // Hz, the filter's cut-off at rest
    double smoothingBeta = kAimSmoothingBeta;            // Hz per degree per second
    bool sound = true;         // the game's sounds (--mute, [sound] enabled=false: off)
    bool soundAsked = false;   // --sound on the command line: say so when there is none
    double soundVolume = 1.0;  // 0..1, the gain of every sound
    int players = 1;           // 2: two players on two boards (one board: the one-player game)
    std::array<CrosshairLook, 2> crosshairs;  // player 1's (the one player's) and player 2's
    bool arcade = false;  // the arcade: a menu of modes, results with high scores kept
    // `gallery --scores`: print the high scores and end; --mode picks one
    // mode's (empty: all), --json prints them for programs.
    bool showScores = false;
    std::string scoresMode;
    bool scoresJson = false;
    std::optional<WindowSize> window;  // a resizable window of this size instead of full screen
    int monitor = 0;            // 1: the first monitor as the desktop numbers them; 0: the default
    bool listMonitors = false;  // --monitor list: print the monitors and end
    FrameRate frameRate;        // frames (and board reads) a second
    std::optional<bool> vsync;  // wait for the monitor's refresh; none: the system's default
    // Start-up failures are shown in a window too: a start from the
    // desktop's menu has no console to read them on.
    bool messageWindow = false;
};

// The crosshair's smoothing as the options ask for it; none without.
std::optional<AngleSmoothing> smoothingFor(const GameOptions& options);

// Where the player's files are: the settings under $XDG_CONFIG_HOME
// (~/.config), the saved aims under $XDG_STATE_HOME (~/.local/state), each in
// a folder "gallery"; the arcade's scores under $XDG_DATA_HOME
// (~/.local/share). Empty paths when neither variable nor HOME is set.
struct UserFiles {
    std::filesystem::path settings;   // .../gallery/gallery.conf
    std::filesystem::path savedAims;  // .../gallery/aim.ini
    std::filesystem::path scores;     // the arcade's, see scoreFilePath()
};
UserFiles userFiles();

// The options of this run: the settings file first (a file that cannot be
// read, or holds anything but the known keys with good values, is reported
// in one line on stderr and ignored as a whole), then the command line over
// it. Answers the exit status when the program is to end at once: 0 after
// --help (printed on stdout), 2 after a one-line usage error on stderr.
// Main thread.
std::optional<int> readGameOptions(int argc, char** argv, const UserFiles& files,
                                   GameOptions& options);
