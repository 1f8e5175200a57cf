// The software board end to end: `boardsim --follow-mouse -- gallery` on a
// private X server, played with the mouse (XTEST): calibration by clicking
// the five targets, the start prompt, a shot at the match's target. Judged
// by screenshots and the game's console. Failures leave screenshots and the
// console in the artefact directory.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <nlohmann/json.hpp>

#include "process/child_process.h"
#include "support/control_channel.h"
#include "support/image_queries.h"
#include "support/png_file.h"
#include "support/screenshot.h"
#include "support/temporary_directory.h"
#include "support/x_connection.h"
#include "support/x_input.h"
#include "support/x_windows.h"
#include "support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;

struct Point {
    int x = 0;
    int y = 0;
};

// Centres of the calibration targets, in the order the game shows them.
constexpr std::array<Point, 5> kCalibrationCentres{
    {{640, 360}, {640, 64}, {640, 656}, {64, 360}, {1216, 360}}};
constexpr int kTargetSize = 128;

// The target's picture (its blue rings), or nothing when none is shown.
std::optional<screen::Box> targetBox(const screen::RgbImage& shot) {
    const screen::ColourRegion blue = screen::findColour(shot, screen::ColourClass::TargetBlue);
    if (blue.pixelCount < 400) return std::nullopt;  // fewer: blends at other pictures' edges
    return blue.bounds;
}

std::optional<Point> crosshairCentre(const screen::RgbImage& shot) {
    const screen::ColourRegion red = screen::findColour(shot, screen::ColourClass::CrosshairRed);
    if (red.pixelCount < 150) return std::nullopt;
    return Point{red.bounds.left + red.bounds.width / 2, red.bounds.top + red.bounds.height / 2};
}

bool targetCentredOn(const screen::RgbImage& shot, Point centre) {
    const std::optional<screen::Box> box = targetBox(shot);
    return box && *box == screen::Box{centre.x - kTargetSize / 2, centre.y - kTargetSize / 2,
                                      kTargetSize, kTargetSize};
}

// The start prompt: text, and neither target nor crosshair.
bool isStartPrompt(const screen::RgbImage& shot) {
    return !targetBox(shot) && !crosshairCentre(shot) &&
           screen::findColour(shot, screen::ColourClass::TextBlack).pixelCount > 500;
}

// The match: a target and the crosshair, which may hide part of the target
// (it stays where the last click left it, and the target may come up there).
bool isMatch(const screen::RgbImage& shot) { return targetBox(shot) && crosshairCentre(shot); }

// One game on the software board, on its own X server. The destructor ends
// the game and boardsim (their process group), then the server.
class SoftwareBoardGame {
public:
    // `boardsimOptions` go before the command, `gameOptions` to the game;
    // `environment` is added to the game's.
    explicit SoftwareBoardGame(const std::vector<std::string>& boardsimOptions = {},
                               const std::vector<std::string>& gameOptions = {},
                               const std::vector<std::string>& environment = {},
                               int screenWidth = screen::XvfbServer::kGameWidth,
                               int screenHeight = screen::XvfbServer::kGameHeight)
        : server_(10s, screenWidth, screenHeight), x_(server_.display()) {
        if (!server_.running() || !x_.isOpen()) return;
        process::ChildOptions options;
        options.argv = {BOARDSIM_PROGRAM, "--follow-mouse"};
        options.argv.insert(options.argv.end(), boardsimOptions.begin(), boardsimOptions.end());
        options.argv.insert(options.argv.end(), {"--", GALLERY_PROGRAM});
        options.argv.insert(options.argv.end(), gameOptions.begin(), gameOptions.end());
        options.environment = environment;
        options.environment.push_back("DISPLAY=" + server_.display());
        options.workingDirectory = GALLERY_ASSET_DIR;  // the game reads its assets from here
        game_ = std::make_unique<process::ChildProcess>(options);
    }

    bool started() { return server_.running() && x_.isOpen() && game_ && game_->started(); }
    screen::XConnection& x() { return x_; }

    // The match's target seen whole: the pointer, and with it the crosshair,
    // moved to the far corner from where `shot` shows the target.
    std::optional<screen::Box> wholeTarget(const screen::RgbImage& shot) {
        const std::optional<screen::Box> seen = targetBox(shot);
        if (!seen) return std::nullopt;
        const Point away{seen->left + seen->width / 2 < 640 ? 1100 : 180,
                         seen->top + seen->height / 2 < 360 ? 600 : 120};
        if (!screen::movePointer(x_, away.x, away.y)) return std::nullopt;
        const std::optional<screen::RgbImage> clear = waitForScreen([&](const auto& next) {
            const std::optional<Point> crosshair = crosshairCentre(next);
            const std::optional<screen::Box> box = targetBox(next);
            return crosshair && std::abs(crosshair->x - away.x) <= 2 &&
                   std::abs(crosshair->y - away.y) <= 2 && box && box->width == kTargetSize &&
                   box->height == kTargetSize;
        });
        if (!clear) return std::nullopt;
        return targetBox(*clear);
    }
    const std::string& displayName() const { return server_.display(); }
    process::ChildProcess& game() { return *game_; }

    std::optional<screen::RgbImage> waitForScreen(
        const std::function<bool(const screen::RgbImage&)>& accept,
        std::chrono::milliseconds timeout = 10s) {
        return screen::waitForScreen(x_, timeout, [&](const screen::RgbImage& shot) {
            lastShot_ = shot;
            return accept(shot);
        });
    }

    // Press, hold, release where the pointer is.
    bool click(std::chrono::milliseconds hold) {
        if (!screen::setButton(x_, screen::kLeftButton, true)) return false;
        std::this_thread::sleep_for(hold);
        return screen::setButton(x_, screen::kLeftButton, false);
    }

    void saveArtefacts(const std::string& name) {
        if (lastShot_)
            screen::saveScreenshot(*lastShot_, SOFTWARE_BOARD_ARTEFACT_DIR, name + "-last-seen");
        if (game_) {
            std::ofstream(std::string(SOFTWARE_BOARD_ARTEFACT_DIR) + "/" + name + "-output.txt")
                << game_->standardOutput() << "\n--- stderr ---\n"
                << game_->standardError();
        }
    }

private:
    screen::XvfbServer server_;
    screen::XConnection x_;  // kept open for the whole run
    std::unique_ptr<process::ChildProcess> game_;
    std::optional<screen::RgbImage> lastShot_;
};

// How long the test player holds the button for each click: as the calibration
// asks (its looks at fire are 200 ms or more apart), and a quick click, which
// the software board holds long enough for it.
struct ClickStyle {
    const char* name;
    friend void PrintTo(const ClickStyle& value, std::ostream* out) { *out << value.name; }
    std::chrono::milliseconds hold;
};

class FollowMouseTest : public testing::TestWithParam<ClickStyle> {
protected:
    void TearDown() override {
        if (HasFailure()) game_.saveArtefacts(std::string("follow-mouse-") + GetParam().name);
    }

    SoftwareBoardGame game_;
};

TEST_P(FollowMouseTest, CalibrateWithClicksThenHitTheTarget) {
    ASSERT_TRUE(game_.started());
    const std::chrono::milliseconds hold = GetParam().hold;
    screen::XConnection& x = game_.x();

    for (std::size_t step = 0; step < kCalibrationCentres.size(); ++step) {
        const Point centre = kCalibrationCentres[step];
        ASSERT_TRUE(game_.waitForScreen([&](const auto& shot) {
            return targetCentredOn(shot, centre);
        })) << "calibration target "
            << step << " not shown at " << centre.x << ", " << centre.y;
        ASSERT_TRUE(screen::movePointer(x, centre.x, centre.y));
        ASSERT_TRUE(game_.click(hold));
    }
    ASSERT_TRUE(game_.waitForScreen(isStartPrompt)) << "no start prompt after the fifth target";
    ASSERT_TRUE(game_.click(hold));

    const std::optional<screen::RgbImage> match = game_.waitForScreen(isMatch);
    ASSERT_TRUE(match) << "the match did not begin";
    const std::optional<screen::Box> whole = game_.wholeTarget(*match);
    ASSERT_TRUE(whole) << "the target is not seen whole with the crosshair away from it";
    const screen::Box target = *whole;
    const Point aim{target.left + target.width / 2, target.top + target.height / 2};
    ASSERT_TRUE(screen::movePointer(x, aim.x, aim.y));
    // The crosshair's picture is centred under the pointer.
    ASSERT_TRUE(game_.waitForScreen([&](const auto& shot) {
        const std::optional<Point> crosshair = crosshairCentre(shot);
        return crosshair && std::abs(crosshair->x - aim.x) <= 2 &&
               std::abs(crosshair->y - aim.y) <= 2;
    })) << "the crosshair did not come to the pointer at "
        << aim.x << ", " << aim.y;
    ASSERT_TRUE(game_.click(hold));
    EXPECT_TRUE(game_.game().waitForOutput("HIT\n", 5s));

    const std::optional<screen::WindowInfo> window =
        screen::waitForViewableWindow(x, 2s, "gallery");
    ASSERT_TRUE(window);
    ASSERT_TRUE(screen::sendKeyToWindow(x, *window, XK_Escape));
    const std::optional<process::ExitStatus> status = game_.game().waitForExit(10s);
    ASSERT_TRUE(status) << "still running after Escape";
    EXPECT_EQ(status->shellStatus(), 0);
    EXPECT_EQ(game_.game().standardOutput().find("Cannot"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Clicks, FollowMouseTest,
                         testing::Values(ClickStyle{"Held300ms", 300ms},
                                         ClickStyle{"Quick40ms", 40ms},
                                         // Shorter than the 8 ms between two looks at the
                                         // pointer: counted all the same, and once.
                                         ClickStyle{"Quick5ms", 5ms}),
                         [](const testing::TestParamInfo<ClickStyle>& info) {
                             return info.param.name;
                         });

// `xdotool click --repeat 6 --delay 100 1` on `display`: six quick clicks,
// ten a second.
bool clickSixTimes(const std::string& display) {
    process::ChildOptions options;
    options.argv = {"xdotool", "click", "--repeat", "6", "--delay", "100", "1"};
    options.environment = {"DISPLAY=" + display};
    process::ChildProcess xdotool(options);
    const std::optional<process::ExitStatus> status = xdotool.waitForExit(10s);
    return status && status->shellStatus() == 0;
}

// Waits until a line of the `boardsim --log` file holds `text`.
bool waitForLogLine(const std::string& logFile, const std::string& text,
                    std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        std::ifstream lines(logFile);
        for (std::string line; std::getline(lines, line);)
            if (line.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

TEST(FollowMouseQuickClicks, SixClicksATenthOfASecondApartAreSixPressesInBoardcheck) {
    screen::XvfbServer server;
    ASSERT_TRUE(server.running()) << server.startError();
    const support::TemporaryDirectory scratch("quick-clicks");
    const std::string fifo = scratch.file("board");
    process::ChildOptions options;
    const std::string log = scratch.file("board.log");
    options.argv = {BOARDSIM_PROGRAM,   "--follow-mouse", "--control", fifo,    "--log", log, "--",
                    BOARDCHECK_PROGRAM, "--seconds",      "3",         "--json"};
    options.environment = {"DISPLAY=" + server.display()};
    process::ChildProcess boardsim(options);
    ASSERT_TRUE(support::sendControl(fifo, "# boardcheck runs"));
    ASSERT_TRUE(waitForLogLine(log, " answer ", 10s)) << "boardcheck read nothing";
    ASSERT_TRUE(clickSixTimes(server.display()));
    const std::optional<process::ExitStatus> status = boardsim.waitForExit(20s);
    ASSERT_TRUE(status);
    const nlohmann::json summary = nlohmann::json::parse(boardsim.standardOutput(), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << boardsim.standardOutput() << boardsim.standardError();
    EXPECT_EQ(summary["figures"]["fire"]["presses"], 6) << summary["figures"]["fire"].dump();
}

// How often fire went down in the records the game read after `marker`, by
// a `boardsim --log`.
int firePressesReadAfter(const std::string& logFile, const std::string& marker) {
    std::ifstream lines(logFile);
    bool after = false;
    bool pressed = false;
    int presses = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" control " + marker) != std::string::npos) after = true;
        if (!after || line.find(" answer ") == std::string::npos ||
            line.find(" status 0 ") == std::string::npos || line.size() < 3 || line.back() != '"')
            continue;
        const bool fire = line[line.size() - 2] == 'T';
        presses += fire && !pressed;
        pressed = fire;
    }
    return presses;
}

TEST(FollowMouseQuickClicks, SixClicksATenthOfASecondApartAreSixShotsInAMatch) {
    const support::TemporaryDirectory scratch("quick-clicks");
    const std::string fifo = scratch.file("board");
    const std::string log = scratch.file("board.log");
    SoftwareBoardGame game({"--control", fifo, "--log", log});
    ASSERT_TRUE(game.started());
    for (const Point centre : kCalibrationCentres) {
        ASSERT_TRUE(game.waitForScreen([&](const auto& shot) {
            return targetCentredOn(shot, centre);
        })) << "calibration target at "
            << centre.x << ", " << centre.y;
        ASSERT_TRUE(screen::movePointer(game.x(), centre.x, centre.y));
        ASSERT_TRUE(game.click(40ms));
    }
    ASSERT_TRUE(game.waitForScreen(isStartPrompt)) << "no start prompt after the fifth target";
    ASSERT_TRUE(game.click(40ms));
    const std::optional<screen::RgbImage> match = game.waitForScreen(isMatch);
    ASSERT_TRUE(match) << "the match did not begin";
    const std::optional<screen::Box> whole = game.wholeTarget(*match);
    ASSERT_TRUE(whole) << "the target is not seen whole with the crosshair away from it";
    const screen::Box target = *whole;
    const Point aim{target.left + target.width / 2, target.top + target.height / 2};
    ASSERT_TRUE(screen::movePointer(game.x(), aim.x, aim.y));
    ASSERT_TRUE(game.waitForScreen([&](const auto& shot) {
        const std::optional<Point> crosshair = crosshairCentre(shot);
        return crosshair && std::abs(crosshair->x - aim.x) <= 2 &&
               std::abs(crosshair->y - aim.y) <= 2;
    })) << "the crosshair did not come to the target";

    ASSERT_TRUE(support::sendControl(fifo, "# the burst"));
    ASSERT_TRUE(waitForLogLine(log, " control # the burst", 10s));
    ASSERT_TRUE(clickSixTimes(game.displayName()));
    // The first lands on the target; each of the six is a shot the game read,
    // the last of them a while after the clicks on a loaded machine.
    EXPECT_TRUE(game.game().waitForOutput("HIT\n", 10s)) << game.game().standardOutput();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (firePressesReadAfter(log, "# the burst") < 6 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(game.game().sendSignal(SIGINT));
    ASSERT_TRUE(game.game().waitForExit(10s));
    EXPECT_EQ(firePressesReadAfter(log, "# the burst"), 6);
}

// On a screen of any size the game scales its picture into a full-screen
// window, centred between bars; the software board reads the pointer through
// the same letterbox, so that with the default aim the crosshair's centre
// sits under the pointer. Where the picture goes is worked out here on its
// own, as a player would measure it.
struct ScreenSize {
    const char* name;
    friend void PrintTo(const ScreenSize& value, std::ostream* out) { *out << value.name; }
    int width;
    int height;

    double scale() const { return std::min(width / 1280.0, height / 720.0); }
    Point onScreen(Point inGame) const {
        const double left = (width - 1280 * scale()) / 2;
        const double top = (height - 720 * scale()) / 2;
        return {static_cast<int>(std::lround(left + inGame.x * scale())),
                static_cast<int>(std::lround(top + inGame.y * scale()))};
    }
};

class FollowMouseScreenSizeTest : public testing::TestWithParam<ScreenSize> {};

bool near(Point seen, Point expected, int tolerance) {
    return std::abs(seen.x - expected.x) <= tolerance && std::abs(seen.y - expected.y) <= tolerance;
}

std::optional<Point> targetCentre(const screen::RgbImage& shot) {
    const std::optional<screen::Box> box = targetBox(shot);
    if (!box) return std::nullopt;
    return Point{box->left + box->width / 2, box->top + box->height / 2};
}

TEST_P(FollowMouseScreenSizeTest, TheCrosshairSitsUnderThePointerWithTheDefaultAim) {
    const ScreenSize size = GetParam();
    SoftwareBoardGame game({}, {}, {}, size.width, size.height);
    ASSERT_TRUE(game.started());
    screen::XConnection& x = game.x();
    // The scaled pictures' edges blend: a pixel or two, more where larger.
    const int tolerance = 2 + static_cast<int>(std::ceil(size.scale()));
    for (std::size_t step = 0; step < kCalibrationCentres.size(); ++step) {
        const Point centre = size.onScreen(kCalibrationCentres[step]);
        ASSERT_TRUE(game.waitForScreen([&](const auto& shot) {
            const std::optional<Point> target = targetCentre(shot);
            return target && near(*target, centre, tolerance);
        })) << "calibration target "
            << step << " not shown at " << centre.x << ", " << centre.y;
        ASSERT_TRUE(screen::movePointer(x, centre.x, centre.y));
        ASSERT_TRUE(game.click(300ms));
    }
    ASSERT_TRUE(game.waitForScreen(isStartPrompt)) << "no start prompt after the fifth target";
    ASSERT_TRUE(game.click(300ms));
    ASSERT_TRUE(game.waitForScreen([](const auto& shot) {
        return targetBox(shot) && crosshairCentre(shot);
    })) << "the match did not begin";

    // The picture's corners and middle, and a point of the report.
    for (const Point inGame : {Point{64, 64}, Point{1216, 64}, Point{64, 656}, Point{1216, 656},
                               Point{640, 360}, Point{467, 267}}) {
        const Point aim = size.onScreen(inGame);
        ASSERT_TRUE(screen::movePointer(x, aim.x, aim.y));
        EXPECT_TRUE(game.waitForScreen([&](const auto& shot) {
            const std::optional<Point> crosshair = crosshairCentre(shot);
            return crosshair && near(*crosshair, aim, tolerance);
        })) << "the crosshair did not come to the pointer at "
            << aim.x << ", " << aim.y;
    }
    if (HasFailure()) game.saveArtefacts(std::string("follow-mouse-screen-") + size.name);
}

INSTANTIATE_TEST_SUITE_P(Screens, FollowMouseScreenSizeTest,
                         testing::Values(ScreenSize{"Game1280x720", 1280, 720},
                                         ScreenSize{"FullHd1920x1080", 1920, 1080},
                                         ScreenSize{"Wide1600x600", 1600, 600}),
                         [](const testing::TestParamInfo<ScreenSize>& info) {
                             return info.param.name;
                         });

// In a window (gallery --window) that is not at the top left of the screen,
// moved there as a window manager would: the software board reads the
// pointer through the window's letterbox, wherever the window is.
TEST(FollowMouseInAWindow, TheCrosshairSitsUnderThePointerWhereverTheWindowIs) {
    SoftwareBoardGame game({}, {"--window", "800x450"}, {}, 1600, 900);
    ASSERT_TRUE(game.started());
    screen::XConnection& x = game.x();
    const std::optional<screen::WindowInfo> window = screen::waitForViewableWindow(x, 10s);
    ASSERT_TRUE(window);
    const screen::Box placed{500, 300, 800, 450};
    ASSERT_TRUE(screen::moveAndResizeWindow(x, window->id, placed));
    // 800 x 450 is the picture at five eighths, filling the window.
    const auto onScreen = [&](Point inGame) {
        return Point{static_cast<int>(std::lround(placed.left + inGame.x * 0.625)),
                     static_cast<int>(std::lround(placed.top + inGame.y * 0.625))};
    };
    const int tolerance = 3;
    for (std::size_t step = 0; step < kCalibrationCentres.size(); ++step) {
        const Point centre = onScreen(kCalibrationCentres[step]);
        ASSERT_TRUE(game.waitForScreen([&](const auto& shot) {
            const std::optional<Point> target = targetCentre(shot);
            return target && near(*target, centre, tolerance);
        })) << "calibration target "
            << step << " not shown at " << centre.x << ", " << centre.y;
        ASSERT_TRUE(screen::movePointer(x, centre.x, centre.y));
        ASSERT_TRUE(game.click(300ms));
    }
    ASSERT_TRUE(game.waitForScreen(isStartPrompt)) << "no start prompt after the fifth target";
    ASSERT_TRUE(game.click(300ms));
    ASSERT_TRUE(game.waitForScreen([](const auto& shot) {
        return targetBox(shot) && crosshairCentre(shot);
    })) << "the match did not begin";
    for (const Point inGame : {Point{64, 64}, Point{1216, 656}, Point{640, 360}, Point{300, 500}}) {
        const Point aim = onScreen(inGame);
        ASSERT_TRUE(screen::movePointer(x, aim.x, aim.y));
        EXPECT_TRUE(game.waitForScreen([&](const auto& shot) {
            const std::optional<Point> crosshair = crosshairCentre(shot);
            return crosshair && near(*crosshair, aim, tolerance);
        })) << "the crosshair did not come to the pointer at "
            << aim.x << ", " << aim.y;
    }
    if (HasFailure()) game.saveArtefacts("follow-mouse-in-a-window");
}

// The desktop's menu entry names the window's class (StartupWMClass), so a
// desktop shows the running game under the entry; and the window carries
// the desktop's icon.
TEST(FollowMouseWindow, MatchesItsMenuEntryAndHasTheIcon) {
    std::ifstream entry(DESKTOP_ENTRY);
    std::string line;
    std::string startupClass;
    while (std::getline(entry, line))
        if (line.rfind("StartupWMClass=", 0) == 0) startupClass = line.substr(15);
    ASSERT_FALSE(startupClass.empty()) << DESKTOP_ENTRY << " names no StartupWMClass";

    SoftwareBoardGame game;
    ASSERT_TRUE(game.started());
    const std::optional<screen::WindowInfo> window =
        screen::waitForViewableWindow(game.x(), 10s, "gallery");
    ASSERT_TRUE(window);
    Display* display = game.x().display();
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display, window->id, &hint), 0);
    const std::string windowClass = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(windowClass, startupClass);

    // Set just after the window is made, which may already be mapped.
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (items < 2 && std::chrono::steady_clock::now() < deadline) {
        if (data != nullptr) XFree(data);
        data = nullptr;
        ASSERT_EQ(
            XGetWindowProperty(display, window->id, XInternAtom(display, "_NET_WM_ICON", False), 0,
                               2, False, XA_CARDINAL, &type, &format, &items, &after, &data),
            Success);
        if (items < 2) std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(items, 2u) << "no _NET_WM_ICON on the window";
    const auto* size = reinterpret_cast<const unsigned long*>(data);
    EXPECT_EQ(size[0], 64u);
    EXPECT_EQ(size[1], 64u);
    XFree(data);
}

// --screen: the mouse plays a player whose screen is wider than the game's
// fixed seat, and off to the side; the game's fitted aim learns it from the
// five clicks, and from then on the crosshair sits under the pointer, in the
// corners too.
TEST(FollowMouseScreen, TheFittedAimPutsTheCrosshairUnderThePointerEverywhere) {
    support::TemporaryDirectory home("boardsim-home");
    ASSERT_FALSE(home.path().empty());
    SoftwareBoardGame game({"--screen", "22,13,4,0"}, {"--fit-aim"},
                           {"XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                            "XDG_STATE_HOME=" + (home.path() / "state").string()});
    ASSERT_TRUE(game.started());
    screen::XConnection& x = game.x();
    for (std::size_t step = 0; step < kCalibrationCentres.size(); ++step) {
        const Point centre = kCalibrationCentres[step];
        ASSERT_TRUE(game.waitForScreen([&](const auto& shot) {
            return targetCentredOn(shot, centre);
        })) << "calibration target "
            << step << " not shown at " << centre.x << ", " << centre.y;
        ASSERT_TRUE(screen::movePointer(x, centre.x, centre.y));
        ASSERT_TRUE(game.click(300ms));
    }
    ASSERT_TRUE(game.waitForScreen(isStartPrompt))
        << "no start prompt after the fitted aim's preview";
    ASSERT_TRUE(game.click(300ms));
    ASSERT_TRUE(game.waitForScreen(isMatch)) << "the match did not begin";

    for (const Point aim :
         {Point{64, 64}, Point{1216, 64}, Point{64, 656}, Point{1216, 656}, Point{333, 444}}) {
        ASSERT_TRUE(screen::movePointer(x, aim.x, aim.y));
        EXPECT_TRUE(game.waitForScreen([&](const auto& shot) {
            const std::optional<Point> crosshair = crosshairCentre(shot);
            return crosshair && std::abs(crosshair->x - aim.x) <= 2 &&
                   std::abs(crosshair->y - aim.y) <= 2;
        })) << "the crosshair did not come to the pointer at "
            << aim.x << ", " << aim.y;
    }
    if (HasFailure()) game.saveArtefacts("follow-mouse-screen");
}

// --follow-mouse without a display it can open: bad use, before the command runs.
struct DisplayCase {
    const char* name;
    friend void PrintTo(const DisplayCase& value, std::ostream* out) { *out << value.name; }
    const char* displaySetting;  // "NAME=VALUE" for the environment
    const char* expectedError;
};

class FollowMouseDisplayTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(FollowMouseDisplayTest, RefusesToStartWithoutItsDisplay) {
    process::ChildOptions options;
    options.argv = {BOARDSIM_PROGRAM, "--follow-mouse", "--", "sh", "-c", "echo command ran"};
    options.environment = {GetParam().displaySetting};
    process::ChildProcess boardsim(options);
    const std::optional<process::ExitStatus> status = boardsim.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 2);
    EXPECT_NE(boardsim.standardError().find(GetParam().expectedError), std::string::npos)
        << boardsim.standardError();
    EXPECT_EQ(boardsim.standardOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FollowMouseDisplayTest,
    testing::Values(DisplayCase{"Unset", "DISPLAY=", "needs an X display, and DISPLAY is not set"},
                    // A display number no server uses.
                    DisplayCase{"Unreachable", "DISPLAY=:65000",
                                "cannot open the X display :65000"}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

// The X server going away leaves boardsim and its command running.
TEST(FollowMouseLostDisplay, CommandRunsOnWithTheLastReading) {
    auto server = std::make_unique<screen::XvfbServer>();
    ASSERT_TRUE(server->running());
    const support::TemporaryDirectory scratch("lost-display");
    const std::string goOn = scratch.file("go-on");
    process::ChildOptions options;
    // The command runs until the test has seen boardsim lose the display.
    options.argv = {BOARDSIM_PROGRAM,
                    "--follow-mouse",
                    "--",
                    "sh",
                    "-c",
                    "echo command started; while [ ! -e \"$0\" ]; do sleep 0.05; done; "
                    "echo command ended",
                    goOn};
    options.environment = {"DISPLAY=" + server->display()};
    process::ChildProcess boardsim(options);
    // The follower is looking at the pointer before the command starts.
    ASSERT_TRUE(boardsim.waitForOutput("command started\n", 10s)) << boardsim.standardError();
    server->stop();
    EXPECT_TRUE(boardsim.waitForErrorOutput("lost the X display", 5s)) << boardsim.standardError();
    EXPECT_TRUE(std::ofstream(goOn).good());
    const std::optional<process::ExitStatus> status = boardsim.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0);
    EXPECT_EQ(boardsim.standardOutput(), "command started\ncommand ended\n");
}

}  // namespace
