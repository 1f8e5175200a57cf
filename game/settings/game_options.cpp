/*
 * Turns the environment, a settings file and the command line into one filled GameOptions, or into
 * an exit status when the run is to end early. The paths are worked out first and handed to the
 * reader, which lets the file write into the options and then binds the command line's switches to
 * the same fields, so what is typed wins and what is not typed keeps its earlier value. Several
 * switches do their work inside their validators, which parse the text and write the result
 * straight into the options. Rules that involve more than one switch are settled after parsing,
 * when their order on the line no longer matters.
 */
#include "game_options.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "arcade_mode.h"
#include "parse_command_line.h"
#include "program_version.h"
#include "score_database.h"
#include "settings_file.h"

namespace {

// With HOME=/home/player and XDG_STATE_HOME=state, the relative value is passed over and the
// answer is /home/player/.local/state; with XDG_STATE_HOME=/data it is /data, and HOME is not
// looked at.
std::filesystem::path baseDirectory(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    // XDG base directories: a relative path does not count.
    if (value != nullptr && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    // An empty path tells the caller there is no place for the file. Joining onto an empty HOME
    // would give a path relative to the working directory instead.
    if (home == nullptr || home[0] == '\0') return {};
    return std::filesystem::path(home) / underHome;
}

// Printed as it stands below the list of switches, with the line breaks set by hand. The two paths
// ending in gallery.conf and aim.ini repeat what userFiles() builds, so a change there needs one
// here.
const char* const kFooter =
    "Settings are read first from $XDG_CONFIG_HOME/gallery/gallery.conf (by default\n"
    "~/.config/gallery/gallery.conf); the command line wins over them. Its group [aim]\n"
    "takes the keys fit, smoothing (true or false), smoothing-min-cutoff and\n"
    "smoothing-beta; its group [sound] the keys enabled (true or false) and volume\n"
    "(0 to 1); its group [game] the keys players (1 or 2) and arcade (true or\n"
    "false); its groups [player1] and\n"
    "[player2] the keys crosshair, crosshair-colour and crosshair-size (one value\n"
    "each); its group [display] the keys window (true, false or WxH), monitor (N),\n"
    "fps (30 to 360 or display) and vsync (on or off). Fitted aims are kept per\n"
    "board in $XDG_STATE_HOME/gallery/aim.ini (by default\n"
    "~/.local/state/gallery/aim.ini); the arcade's scores in\n"
    "$XDG_DATA_HOME/gallery/scores.db (by default ~/.local/share/gallery/scores.db).\n";

// A value for each player: "A" for every player, "A,B" for player 1 and
// player 2. `apply` takes one player's text and answers why it is refused.
using PlayerValue = std::function<std::string(const std::string& text, CrosshairLook& look)>;

// Builds a validator that also stores: an empty answer means accepted, any other text is the error
// shown. `looks` is held by reference and `refusal` as a bare pointer, so both must outlive the
// parse. The reason `apply` gives is only tested for being empty; the player sees `refusal`.
CLI::Validator perPlayer(std::array<CrosshairLook, 2>& looks, PlayerValue apply,
                         const char* refusal, const std::string& takes) {
    return CLI::Validator(
        [&looks, apply = std::move(apply), refusal](std::string& text) -> std::string {
            // Only the first comma splits. "cross,dot" gives "cross" and "dot"; "cross" alone
            // finds no comma, so substr takes the whole text and both players get it; "a,b,c"
            // leaves "b,c" for player 2.
            const std::size_t comma = text.find(',');
            const std::string first = text.substr(0, comma);
            const std::string second = comma == std::string::npos ? first : text.substr(comma + 1);
            // The work is done on a copy, so a bad second value does not leave player 1 changed
            // and player 2 not. Starting from the present looks keeps what the settings file or an
            // earlier crosshair switch has put there.
            std::array<CrosshairLook, 2> chosen = looks;
            for (std::size_t player = 0; player < chosen.size(); ++player) {
                if (!apply(player == 0 ? first : second, chosen[player]).empty()) return refusal;
            }
            looks = chosen;
            return {};
        },
        "", takes + " (A,B: player 1 A, player 2 B)");
}

}  // namespace

// Yaw and pitch get a filter each, with the same tuning, because a filter carries the past of the
// one signal it follows.
std::optional<AngleSmoothing> smoothingFor(const GameOptions& options) {
    if (!options.smoothing) return std::nullopt;
    return AngleSmoothing{
        OneEuroFilter(options.smoothingMinCutoff, options.smoothingBeta, kAimSmoothingSpeedCutoff),
        OneEuroFilter(options.smoothingMinCutoff, options.smoothingBeta, kAimSmoothingSpeedCutoff)};
}

// Each base is tested by itself, since one may be known without the other: with HOME unset and
// only XDG_STATE_HOME=/data, savedAims is /data/gallery/aim.ini and settings stays empty. Nothing
// is created or opened for these two here.
UserFiles userFiles() {
    UserFiles files;
    const std::filesystem::path config = baseDirectory("XDG_CONFIG_HOME", ".config");
    const std::filesystem::path state = baseDirectory("XDG_STATE_HOME", ".local/state");
    if (!config.empty()) files.settings = config / "gallery" / "gallery.conf";
    if (!state.empty()) files.savedAims = state / "gallery" / "aim.ini";
    files.scores = scoreFilePath();
    return files;
}

std::optional<int> readGameOptions(int argc, char** argv, const UserFiles& files,
                                   GameOptions& options) {
    // An empty path means no settings directory could be worked out; that is passed over without a
    // message, unlike a file that is refused.
    if (!files.settings.empty()) {
        std::string problem;
        if (!readSettingsFile(files.settings, options, problem)) {
            std::fprintf(stderr, "Ignoring %s: %s\n", files.settings.c_str(), problem.c_str());
        }
    }

    command_line::App app(
        "gallery: a full-screen target-shooting game played with the Kestova aiming board. "
        "Without options (and without a settings file) the middle calibration target centres "
        "a fixed aim, which takes you to sit about two screen widths in front of a desktop "
        "screen; --fit-aim fits the aim to your own screen and seat.",
        "gallery");
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("gallery ") + kProgramVersion,
                         "Print the game's version and exit");
    // The name after the "!" stores false, so a settings file that turns the fit on can be
    // overruled for one run. The same form serves --smooth and --arcade.
    app.add_flag("--fit-aim,!--no-fit-aim", options.fittedAim,
                 "Fit the aim to your screen from all five calibration\n"
                 "targets; the fit is kept per board, and later\n"
                 "calibrations take only the middle target")
        ->default_str("");
    app.add_flag("--message-window", options.messageWindow,
                 "Show a failure to start (no board) in a window too,\n"
                 "for a start from the desktop's menu");
    app.add_flag("--recalibrate", options.recalibrate,
                 "Take all five targets even when a fit is kept\n(implies --fit-aim)");
    app.add_flag("--smooth,!--no-smooth", options.smoothing,
                 "Smooth the crosshair (1-euro filter); a shot is\n"
                 "judged by the reading when fire went down")
        ->default_str("");
    app.add_option("--smooth-min-cutoff", options.smoothingMinCutoff,
                   "Smoothing cut-off at rest in Hz; lower is steadier\n(default 0.2)")
        ->type_name("HZ")
        ->check(command_line::numberAbove(0.0));
    app.add_option("--smooth-beta", options.smoothingBeta,
                   "Rise of the cut-off with speed, in Hz per degree\nper second; higher lags less "
                   "(default 1.25)")
        ->type_name("BETA")
        ->check(command_line::numberAtLeast(0.0));

    // A local, because the options hold only whether sound is on; it is folded into that after the
    // parse. The pointer to --sound is kept so that giving both switches is a usage error.
    bool mute = false;
    CLI::Option* soundFlag =
        app.add_flag("--sound", options.soundAsked,
                     "Play the game's sounds (the default); say so on\nstderr when there is no "
                     "audio output");
    app.add_flag("--mute", mute, "No sound")->excludes(soundFlag);
    app.add_option("--volume", options.soundVolume,
                   "Loudness of the sounds, 0 (silent) to 1 (full,\nthe default)")
        ->type_name("VOLUME")
        ->check(command_line::numberFrom(0.0, 1.0));

    app.add_option("--players", options.players,
                   "1, or 2: two players, one board each; the first to\n"
                   "fire at the first calibration target is player 1")
        ->type_name("N")
        ->check(command_line::numberFrom(1, 2));

    // Receives the raw text only because the option needs somewhere to put it; the validator has
    // already stored the looks. It and the similar strings below are bound by reference, so they
    // must live until the parse is over.
    std::string crosshairText;
    app.add_option("--crosshair", crosshairText,
                   "The crosshair: picture (the game's, the default),\n"
                   "cross, circle, dot, none (shots still land where\n"
                   "the board points), or a PNG file of your own;\n"
                   "A,B gives player 1 A and player 2 B")
        ->type_name("STYLE")
        ->check(perPlayer(options.crosshairs, setCrosshairStyle, "no such style or file",
                          std::string(kCrosshairStyleNames) + " or a PNG file"));
    std::string colourText;
    app.add_option("--crosshair-colour", colourText,
                   "Its colour, #RRGGBB or a name (red, sky-blue, ...);\n"
                   "a picture is drawn in it as a silhouette\n"
                   "(default: player 1 red, player 2 sky blue)")
        ->type_name("COLOUR")
        ->check(perPlayer(options.crosshairs, setCrosshairColour, "not a colour",
                          "#RRGGBB or a colour's name"));
    std::string sizeText;
    app.add_option("--crosshair-size", sizeText,
                   "Its size in pixels of the 1280 x 720 picture, 8 to\n512 (default 96)")
        ->type_name("PIXELS")
        ->check(perPlayer(options.crosshairs, setCrosshairSize, "not a size",
                          "a whole number from 8 to 512"));
    app.add_flag("--arcade,!--no-arcade", options.arcade,
                 "The arcade: after the calibration a menu of four\n"
                 "modes (classic, moving, precision, quick draw),\n"
                 "results with accuracy and a high-score table")
        ->default_str("");
    app.add_flag("--scores", options.showScores, "Print the arcade's high scores and exit");
    app.add_option("--mode", options.scoresMode,
                   "With --scores: only this mode's tables (classic,\nmoving, precision, "
                   "quick-draw)")
        ->type_name("NAME")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // Checks the name without changing it; the stored text is rewritten after the
                // parse.
                if (modeNamed(text)) return {};
                return "no such mode";
            },
            "", "classic, moving, precision or quick-draw"));
    app.add_flag("--json", options.scoresJson, "With --scores: print them as JSON");

    // A vector, since the switch may come with no value at all. A bare --window is recognised
    // later by its count.
    std::vector<std::string> windowText;
    app.add_option("--window", windowText,
                   "Play in a resizable window, 1280 x 720 or WxH, instead\n"
                   "of full screen; the picture keeps its proportions")
        ->type_name("[WxH]")
        ->expected(0, 1)
        ->check(CLI::Validator(
            [&options](std::string& text) -> std::string {
                const std::optional<WindowSize> size = parseWindowSize(text);
                if (!size) return "not a size WxH within 160 to 16384 a side";
                options.window = size;
                return {};
            },
            "", "WxH, each side 160 to 16384"));
    std::string monitorText;
    app.add_option("--monitor", monitorText,
                   "Full screen on monitor N (1 is the first, as the\n"
                   "desktop numbers them); list: print the monitors")
        ->type_name("N|list")
        ->check(CLI::Validator(
            [&options](std::string& text) -> std::string {
                // "list" only raises its own flag and leaves the monitor number as it was.
                if (text == "list") {
                    options.listMonitors = true;
                    return {};
                }
                // 0 is refused: it stands for the default monitor in the options, which is had by
                // leaving the switch out.
                const std::optional<int> number = parseWholeNumber(text, 1, 64);
                if (!number) return "not a monitor's number";
                options.monitor = *number;
                return {};
            },
            "", "a monitor's number (1 the first) or list"));
    std::string fpsText;
    app.add_option("--fps", fpsText,
                   "Frames, and board reads, a second: 30 to 360, or\n"
                   "display for the monitor's refresh rate (default 60)")
        ->type_name("N|display")
        ->check(CLI::Validator(
            [&options](std::string& text) -> std::string {
                const std::optional<FrameRate> rate = parseFrameRate(text);
                if (!rate) return "not a frame rate";
                options.frameRate = *rate;
                return {};
            },
            "", "a whole number from 30 to 360, or display"));
    std::string vsyncText;
    app.add_option("--vsync", vsyncText,
                   "on: show each frame at the monitor's refresh; off:\n"
                   "at once (default: as the system does)")
        ->type_name("on|off")
        ->check(CLI::Validator(
            [&options](std::string& text) -> std::string {
                if (text != "on" && text != "off") return "neither on nor off";
                // The option has three states. Without the switch or a setting it stays empty,
                // which means the system's default and is not the same as off.
                options.vsync = text == "on";
                return {};
            },
            "", "on or off"));

    // Help and version text arrive here with status 0 and go to stdout; errors go to stderr. fputs
    // is used because the message may hold a percent sign, which printf would read as a format.
    if (const auto stop = parseCommandLine(app, argc, argv)) {
        std::fputs(stop->message.c_str(), stop->exitStatus == 0 ? stdout : stderr);
        return stop->exitStatus;
    }
    // Checked here and not in the validators because --scores may follow --mode or --json on the
    // line.
    if (!options.showScores && (options.scoresJson || !options.scoresMode.empty())) {
        std::fputs(
            "gallery: --mode and --json go with --scores (gallery --help lists the options)\n",
            stderr);
        return 2;
    }
    // --window without a size: the settings' size, or the game's own.
    if (app.count("--window") > 0 && !options.window) options.window = WindowSize{};
    // Runs after the parse, so --recalibrate turns the fit on even beside --no-fit-aim or a
    // setting of false.
    if (options.recalibrate) options.fittedAim = true;
    // The validator has turned away names that modeNamed does not know, so the optional holds a
    // value here. Whatever spelling was accepted is replaced by modeName's own.
    if (!options.scoresMode.empty())
        options.scoresMode = std::string(modeName(*modeNamed(options.scoresMode)));
    // Overrules a settings file that has sound off. --sound and --mute cannot both get this far,
    // and with neither the file's choice stands.
    if (options.soundAsked) options.sound = true;
    if (mute) options.sound = false;
    return std::nullopt;
}
