// boardpointer end to end: the real program on the emulated board through
// the real libusb, moving the pointer of a private X server through XTest.
// A calibration at the pointer's own places, then readings aimed anywhere
// put the pointer there; shots click button 1 where it points, button 3
// aimed off the screen with the pointer left in place, nothing with shots
// disabled, once a press however the contact bounces; a signal that ends
// it and an unplug while fire is held let the button go.
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>

#include "aim_fit.h"
#include "process/child_process.h"
#include "support/client_window.h"
#include "support/control_channel.h"
#include "support/temporary_directory.h"
#include "support/x_input.h"
#include "support/x_monitors.h"
#include "support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = screen::XvfbServer::kGameWidth;
constexpr int kHeight = screen::XvfbServer::kGameHeight;
constexpr unsigned int kRightButton = 3;
// How far the pointer may lie from where the board aims: the record's two
// decimals of a degree are a third of a pixel here, the fit's truncation one.
constexpr int kTolerance = 3;

// The player: a screen that spans +-20 by +-12 degrees, seen square-on,
// its middle at yaw 10, pitch -4.
struct Seat {
    AimFit fit = aimFitForScreen(20.0, 12.0, 0.0, 0.0, kWidth, kHeight);
    double centreYaw = 10.0;
    double centrePitch = -4.0;

    // Off (x, y) by `yawOff` and `pitchOff` degrees when given.
    std::string aimAt(double x, double y, double yawOff = 0.0, double pitchOff = 0.0) const {
        const FittedAimModel model(fit, centreYaw, centrePitch);
        char line[64];
        std::snprintf(line, sizeof line, "aim %.2f %.2f", model.yawAt(x + 0.5) + yawOff,
                      model.pitchAt(y + 0.5) + pitchOff);
        return line;
    }
    // A whole record aimed at (x, y) with both flags set: the aim and the
    // press come in the same answer.
    std::string firingAt(double x, double y) const {
        const FittedAimModel model(fit, centreYaw, centrePitch);
        char line[64];
        std::snprintf(line, sizeof line, "record %+07.2f %+07.2f +000.00 TT", model.yawAt(x + 0.5),
                      model.pitchAt(y + 0.5));
        return line;
    }
};

class Boardpointer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.running()) << server_.startError();
        x_ = std::make_unique<screen::XConnection>(server_.display());
        ASSERT_TRUE(x_->isOpen());
    }
    void TearDown() override {
        if (program_ && program_->running()) program_->stop(SIGKILL, 5s);
    }

    void start(std::vector<std::string> pointerOptions = {},
               std::vector<std::string> boardOptions = {}) {
        process::ChildOptions options;
        options.argv = {BOARDSIM_PATH, "--control", fifo()};
        options.argv.insert(options.argv.end(), boardOptions.begin(), boardOptions.end());
        options.argv.insert(options.argv.end(), {"--", BOARDPOINTER_PATH, "--backend", "xtest"});
        options.argv.insert(options.argv.end(), pointerOptions.begin(), pointerOptions.end());
        options.environment = {"DISPLAY=" + server_.display(),
                               "XDG_STATE_HOME=" + scratch_.file("state")};
        options.environment.insert(options.environment.end(), environment_.begin(),
                                   environment_.end());
        options.ignoreHangup = ignoreHangup_;
        program_ = std::make_unique<process::ChildProcess>(options);
        ASSERT_TRUE(program_->started()) << program_->error();
    }

    std::string fifo() const { return scratch_.file("control"); }

    // One line into boardsim's control FIFO, once boardsim reads it.
    void send(const std::string& line) {
        ASSERT_TRUE(support::sendControl(fifo(), line))
            << "boardsim reads no control line: " << line;
    }

    std::optional<screen::PointerState> pointer() { return screen::queryPointer(*x_); }

    // Waits until the pointer is within kTolerance of (x, y).
    bool waitForPointerAt(int x, int y, std::chrono::milliseconds patience = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            const auto state = pointer();
            if (state && std::abs(state->x - x) <= kTolerance &&
                std::abs(state->y - y) <= kTolerance)
                return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
    }

    bool waitForButton(unsigned int button, bool down, std::chrono::milliseconds patience = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            const auto state = pointer();
            if (state && state->buttonDown(button) == down) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
    }

    // Fire goes down and, once boardpointer has seen it, up again: a
    // record of each reaches it, as the reader asks every few milliseconds.
    void pressFire() {
        send("fire on");
        std::this_thread::sleep_for(100ms);
        send("fire off");
        std::this_thread::sleep_for(100ms);
    }

    // Aims at the pointer wherever the calibration puts it, five times, off
    // it by `hand` (degrees of yaw and pitch at each point).
    void calibrate(const std::array<std::pair<double, double>, 5>& hand = {}) {
        ASSERT_TRUE(program_->waitForErrorOutput("boardpointer: calibrating", 10s))
            << program_->standardOutput() << program_->standardError();
        const char* points[] = {"(the middle)", "(near the top edge)", "(near the bottom edge)",
                                "(near the left edge)", "(near the right edge)"};
        for (std::size_t i = 0; i < hand.size(); ++i) {
            const char* point = points[i];
            ASSERT_TRUE(program_->waitForErrorOutput(point, 10s)) << program_->standardError();
            const auto at = pointer();
            ASSERT_TRUE(at);
            send(seat_.aimAt(at->x, at->y, hand[i].first, hand[i].second));
            std::this_thread::sleep_for(50ms);
            pressFire();
        }
        ASSERT_TRUE(program_->waitForErrorOutput("boardpointer: calibrated.", 10s))
            << program_->standardError();
    }

    void aimAt(int x, int y) { send(seat_.aimAt(x, y)); }

    screen::XvfbServer server_;
    std::unique_ptr<screen::XConnection> x_;
    support::TemporaryDirectory scratch_{"boardpointer-test"};
    Seat seat_;
    std::unique_ptr<process::ChildProcess> program_;
    bool ignoreHangup_ = true;              // as under nohup; a hang-up's test takes it
    std::vector<std::string> environment_;  // after the fixture's own changes
};

TEST_F(Boardpointer, AfterACalibrationThePointerGoesWhereTheBoardAimsCornersIncluded) {
    start();
    calibrate();
    const int right = kWidth - 1;
    const int bottom = kHeight - 1;
    const std::vector<std::pair<int, int>> points = {
        {0, 0},          {right / 2, 0},          {right, 0},
        {0, bottom / 2}, {right / 2, bottom / 2}, {right, bottom / 2},
        {0, bottom},     {right / 3, bottom},     {right, bottom}};
    for (const auto& [x, y] : points) {
        aimAt(x, y);
        EXPECT_TRUE(waitForPointerAt(x, y)) << "aimed at " << x << ", " << y << "; pointer at "
                                            << pointer()->x << ", " << pointer()->y;
    }

    // The fit was saved: a new run takes it and calibrates no more, here
    // with a second board listed ahead of this one, at port 2, that
    // --board passes over (the aims go to the first board, at port 1).
    ASSERT_TRUE(program_->sendSignal(SIGINT));
    const auto status = program_->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << program_->standardError();
    start({"--board", "1-1"}, {"--device", "16c0:05dc@2"});
    aimAt(200, 100);
    EXPECT_TRUE(waitForPointerAt(200, 100));
    EXPECT_EQ(program_->standardError().find("calibrating"), std::string::npos)
        << program_->standardError();
}

// Every line it says, from the start to a stop, names it and goes to
// standard error: standard output stays for what a user asks for.
TEST_F(Boardpointer, EachLineItSaysBeginsWithItsNameOnStandardError) {
    start();
    calibrate();
    aimAt(300, 200);
    EXPECT_TRUE(waitForPointerAt(300, 200));
    send("unplug");
    ASSERT_TRUE(program_->waitForErrorOutput("went away", 5s)) << program_->standardError();
    send("plug");
    ASSERT_TRUE(program_->waitForErrorOutput("is back", 10s)) << program_->standardError();
    ASSERT_TRUE(program_->sendSignal(SIGTERM));
    ASSERT_TRUE(program_->waitForExit(10s));
    EXPECT_EQ(program_->standardOutput(), "");
    std::istringstream said(program_->standardError());
    int lines = 0;
    for (std::string line; std::getline(said, line); ++lines)
        EXPECT_EQ(line.rfind("boardpointer: ", 0), 0u) << line;
    EXPECT_GE(lines, 10);
}

TEST_F(Boardpointer, AShotClicksButton1WhereTheBoardAimsAndOffTheScreenButton3InPlace) {
    screen::ClientWindow window(server_.display(), "target", screen::Box{0, 0, kWidth, kHeight},
                                0xffffff);
    ASSERT_TRUE(window.isOpen());
    start();
    calibrate();
    send("shot on");

    aimAt(300, 500);
    ASSERT_TRUE(waitForPointerAt(300, 500));
    send("fire on");
    auto press = window.waitForButtonPress(5s);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->button, screen::kLeftButton);
    EXPECT_NEAR(press->x, 300, kTolerance);
    EXPECT_NEAR(press->y, 500, kTolerance);
    EXPECT_TRUE(waitForButton(screen::kLeftButton, true));
    send("fire off");
    EXPECT_TRUE(waitForButton(screen::kLeftButton, false));

    // Off the screen to the right: button 3, the pointer where it last was.
    aimAt(900, 200);
    ASSERT_TRUE(waitForPointerAt(900, 200));
    aimAt(kWidth + 200, 200);
    std::this_thread::sleep_for(100ms);
    send("fire on");
    press = window.waitForButtonPress(5s);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->button, kRightButton);
    EXPECT_TRUE(waitForPointerAt(900, 200, 0ms));
    send("fire off");
    EXPECT_TRUE(waitForButton(kRightButton, false));

    // Shots disabled: fire clicks nothing (aimed away from the middle,
    // where it would recentre).
    send("shot off");
    aimAt(100, 100);
    ASSERT_TRUE(waitForPointerAt(100, 100));
    pressFire();
    EXPECT_FALSE(window.waitForButtonPress(500ms));
}

// Turned round, where the tangent repeats, the board points at no place on
// the screen: a shot is button 3, the pointer where it was.
TEST_F(Boardpointer, TurnedRoundAShotIsButton3) {
    screen::ClientWindow window(server_.display(), "target", screen::Box{0, 0, kWidth, kHeight},
                                0xffffff);
    ASSERT_TRUE(window.isOpen());
    start();
    calibrate();
    send("shot on");
    aimAt(900, 200);
    ASSERT_TRUE(waitForPointerAt(900, 200));
    char line[64];
    for (const auto& [yaw, pitch] : {std::pair{180.0, 0.0}, std::pair{200.0, 3.0},
                                     std::pair{-165.0, 0.0}, std::pair{0.0, 180.0}}) {
        std::snprintf(line, sizeof line, "aim %.2f %.2f", seat_.centreYaw + yaw,
                      seat_.centrePitch + pitch);
        send(line);
        std::this_thread::sleep_for(100ms);
        send("fire on");
        const auto press = window.waitForButtonPress(5s);
        ASSERT_TRUE(press) << line;
        EXPECT_EQ(press->button, kRightButton) << line;
        EXPECT_TRUE(waitForPointerAt(900, 200, 0ms)) << line;
        send("fire off");
        EXPECT_TRUE(waitForButton(kRightButton, false)) << line;
    }
}

TEST_F(Boardpointer, SmoothedTheShotStillGoesWhereTheRawReadingPoints) {
    screen::ClientWindow window(server_.display(), "target", screen::Box{0, 0, kWidth, kHeight},
                                0xffffff);
    ASSERT_TRUE(window.isOpen());
    start({"--smooth"});
    calibrate();
    send("shot on");
    aimAt(100, 100);
    ASSERT_TRUE(waitForPointerAt(100, 100));
    std::this_thread::sleep_for(200ms);
    // A flick and the press in one record: the smoothed pointer is still
    // far behind, the click is where the board points.
    send(seat_.firingAt(1100, 620));
    const auto press = window.waitForButtonPress(5s);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->button, screen::kLeftButton);
    EXPECT_NEAR(press->x, 1100, kTolerance);
    EXPECT_NEAR(press->y, 620, kTolerance);
    send("fire off");
    EXPECT_TRUE(waitForButton(screen::kLeftButton, false));
}

// A steady hand, a tenth to a third of a degree off each point across its
// axis as much as along it, calibrates it at the first try, and the pointer
// then lies within the hand's error of where the board aims.
TEST_F(Boardpointer, ASteadyHandCalibratesItAtTheFirstTry) {
    start();
    calibrate({{{0.05, -0.1}, {0.3, -0.1}, {-0.25, 0.15}, {0.1, 0.3}, {-0.15, -0.3}}});
    EXPECT_EQ(program_->standardError().find("refused"), std::string::npos)
        << program_->standardError();
    // A third of a degree is 11 pixels across, 20 down here.
    for (const auto& [x, y] : {std::pair{200, 150}, std::pair{1100, 80}, std::pair{640, 650}}) {
        aimAt(x, y);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        std::optional<screen::PointerState> at;
        while (std::chrono::steady_clock::now() < deadline) {
            at = pointer();
            if (at && std::abs(at->x - x) <= 25 && std::abs(at->y - y) <= 25) break;
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_TRUE(at);
        EXPECT_NEAR(at->x, x, 25) << "aimed at " << x << ", " << y;
        EXPECT_NEAR(at->y, y, 25) << "aimed at " << x << ", " << y;
    }
}

// A contact that bounces for 15 ms at each change: the calibration takes
// each point once, and five presses are five clicks, not double clicks.
// A 4:3 game in the middle of the 16:9 monitor (--output screen --aspect
// 4:3: 960 x 720 at x 160): the calibration's points lie on it, the aim covers it, and a shot
// beside it, on the screen still, is the off-screen shot.
TEST_F(Boardpointer, AnAspectAimsOverItsCentredRectangleOnly) {
    screen::ClientWindow window(server_.display(), "target", screen::Box{0, 0, kWidth, kHeight},
                                0xffffff);
    ASSERT_TRUE(window.isOpen());
    start({"--output", "screen", "--aspect", "4:3"});
    ASSERT_TRUE(program_->waitForErrorOutput("(the middle)", 10s)) << program_->standardError();
    ASSERT_TRUE(waitForPointerAt(640, 360));
    ASSERT_TRUE(program_->waitForErrorOutput("calibrating", 0ms));
    calibrate();
    // The left and right points stood near the rectangle's edges, not the screen's.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{200, 100}, {1100, 650}}) {
        aimAt(x, y);
        EXPECT_TRUE(waitForPointerAt(x, y)) << x << ", " << y;
    }
    send("shot on");
    aimAt(100, 360);  // on the screen, beside the game's picture
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(waitForPointerAt(1100, 650, 0ms));
    send("fire on");
    const auto press = window.waitForButtonPress(5s);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->button, kRightButton);
    send("fire off");
    EXPECT_TRUE(waitForButton(kRightButton, false));
}

// The X server's monitors (Xvfb has one RandR output, "screen"): listed
// on standard output without a board; a name it lacks is named with those
// it has.
TEST_F(Boardpointer, OutputListNamesTheMonitorsAndAnUnknownOneIsRefused) {
    process::ChildOptions options;
    options.argv = {BOARDPOINTER_PATH, "--output", "list"};
    options.environment = {"DISPLAY=" + server_.display()};
    process::ChildProcess list(options);
    const auto listed = list.waitForExit(10s);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->shellStatus(), 0) << list.standardError();
    EXPECT_EQ(list.standardOutput(), "screen 1280x720+0+0\n");
    EXPECT_EQ(list.standardError(), "");

    start({"--output", "HDMI-1"});
    const auto status = program_->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 1);
    EXPECT_NE(program_->standardError().find(
                  "boardpointer: no output HDMI-1 on this display; it has screen (boardpointer "
                  "--output list)\n"),
              std::string::npos)
        << program_->standardError();
}

// Two monitors side by side on the one screen, as a desktop's RandR 1.5
// monitors (the left one holds the screen's output, the right one is set up
// by name): --output names one, the calibration happens on it, the aim
// covers it, and a shot aimed at the other is the off-screen shot, the
// pointer staying on its monitor.
TEST_F(Boardpointer, AnOutputKeepsThePointerOnOneOfTwoMonitors) {
    ASSERT_TRUE(screen::addMonitor(*x_, "LEFT", screen::Box{0, 0, kWidth / 2, kHeight}, true));
    ASSERT_TRUE(
        screen::addMonitor(*x_, "RIGHT", screen::Box{kWidth / 2, 0, kWidth / 2, kHeight}, false));
    process::ChildOptions options;
    options.argv = {BOARDPOINTER_PATH, "--output", "list"};
    options.environment = {"DISPLAY=" + server_.display()};
    process::ChildProcess list(options);
    ASSERT_TRUE(list.waitForExit(10s));
    EXPECT_EQ(list.standardOutput(), "LEFT 640x720+0+0\nRIGHT 640x720+640+0\n")
        << list.standardError();
    // The output held by LEFT still goes by its own name.
    start({"--output", "screen"});
    ASSERT_TRUE(program_->waitForErrorOutput("boardpointer: following", 10s))
        << program_->standardError();
    EXPECT_NE(program_->standardError().find(" over 1280x720+0+0"), std::string::npos)
        << program_->standardError();
    ASSERT_TRUE(program_->sendSignal(SIGINT));
    ASSERT_TRUE(program_->waitForExit(10s));

    screen::ClientWindow window(server_.display(), "target", screen::Box{0, 0, kWidth, kHeight},
                                0xffffff);
    ASSERT_TRUE(window.isOpen());
    start({"--output", "RIGHT"});
    ASSERT_TRUE(program_->waitForErrorOutput("(the middle)", 10s)) << program_->standardError();
    EXPECT_TRUE(waitForPointerAt(960, 360));
    calibrate();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{700, 100}, {1200, 650}}) {
        aimAt(x, y);
        EXPECT_TRUE(waitForPointerAt(x, y)) << x << ", " << y;
    }
    send("shot on");
    aimAt(300, 360);  // on the left monitor
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(waitForPointerAt(1200, 650, 0ms));
    send("fire on");
    const auto press = window.waitForButtonPress(5s);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->button, kRightButton);
    EXPECT_TRUE(waitForPointerAt(1200, 650, 0ms));
    send("fire off");
    EXPECT_TRUE(waitForButton(kRightButton, false));
    EXPECT_NE(program_->standardError().find("(output RIGHT)"), std::string::npos)
        << program_->standardError();
}

TEST_F(Boardpointer, ABouncingFireIsOneClickAPress) {
    screen::ClientWindow window(server_.display(), "target", screen::Box{0, 0, kWidth, kHeight},
                                0xffffff);
    ASSERT_TRUE(window.isOpen());
    start({}, {"--bounce-fire", "15"});
    calibrate();
    EXPECT_EQ(program_->standardError().find("refused"), std::string::npos)
        << program_->standardError();
    send("shot on");
    aimAt(500, 400);
    ASSERT_TRUE(waitForPointerAt(500, 400));
    for (int press = 0; press < 5; ++press) pressFire();
    int presses = 0;
    while (const auto press = window.waitForButtonPress(300ms)) {
        EXPECT_EQ(press->button, screen::kLeftButton);
        ++presses;
    }
    EXPECT_EQ(presses, 5);
}

TEST_F(Boardpointer, FireAtTheMiddleWithShotsDisabledRecentresTheAim) {
    start();
    calibrate();
    // The board drifts by 2 degrees to the left; the player aims at the middle.
    seat_.centreYaw += 2.0;
    aimAt(kWidth / 2, kHeight / 2);
    ASSERT_FALSE(waitForPointerAt(kWidth / 2, kHeight / 2, 300ms));
    pressFire();
    ASSERT_TRUE(program_->waitForErrorOutput("boardpointer: recentred.", 5s));
    EXPECT_TRUE(waitForPointerAt(kWidth / 2, kHeight / 2));
    aimAt(100, 600);
    EXPECT_TRUE(waitForPointerAt(100, 600));
}

// An X server that reads nothing (stopped, as a hung desktop): what would
// go out fills the connection within a second or two, records moving the
// pointer at the board's pace.
class BoardpointerStalledServer : public Boardpointer {
protected:
    void stallTheServer() {
        send("noise 0.3");
        std::this_thread::sleep_for(200ms);
        ASSERT_EQ(kill(server_.pid(), SIGSTOP), 0);
        stalled_ = true;
        std::this_thread::sleep_for(2500ms);
        send("noise 0");
    }
    void resumeTheServer() {
        if (stalled_) kill(server_.pid(), SIGCONT);
        stalled_ = false;
    }
    void TearDown() override {
        resumeTheServer();
        Boardpointer::TearDown();
    }
    bool stalled_ = false;
};

TEST_F(BoardpointerStalledServer, AStopStillEndsIt) {
    start();
    calibrate();
    stallTheServer();
    ASSERT_TRUE(program_->sendSignal(SIGTERM));
    const auto status = program_->waitForExit(5s);
    resumeTheServer();
    ASSERT_TRUE(status) << "still running: " << program_->standardError();
    EXPECT_EQ(status->shellStatus(), 0);
}

// Once it reads again it gets the clicks and the newest place, not every
// record that came meanwhile.
TEST_F(BoardpointerStalledServer, TheClicksAndTheNewestPlaceGoOutOnceItReadsAgain) {
    screen::ClientWindow window(server_.display(), "target", screen::Box{0, 0, kWidth, kHeight},
                                0xffffff);
    ASSERT_TRUE(window.isOpen());
    start();
    calibrate();
    send("shot on");
    stallTheServer();
    aimAt(300, 200);
    std::this_thread::sleep_for(100ms);
    pressFire();
    pressFire();
    aimAt(700, 500);
    std::this_thread::sleep_for(100ms);
    resumeTheServer();
    for (int click = 0; click < 2; ++click) {
        const auto press = window.waitForButtonPress(5s);
        ASSERT_TRUE(press) << "click " << click;
        EXPECT_EQ(press->button, screen::kLeftButton);
        EXPECT_NEAR(press->x, 300, kTolerance);
        EXPECT_NEAR(press->y, 200, kTolerance);
    }
    EXPECT_FALSE(window.waitForButtonPress(300ms));
    EXPECT_TRUE(waitForPointerAt(700, 500));
    EXPECT_TRUE(waitForButton(screen::kLeftButton, false));
}

// The desktop's own mouse moved the pointer while the board was away: back,
// the calibration puts it on its target again, where the player aims.
TEST_F(Boardpointer, BackDuringTheCalibrationThePointerIsOnItsTargetAgain) {
    start();
    ASSERT_TRUE(program_->waitForErrorOutput("(the middle)", 10s)) << program_->standardError();
    send(seat_.aimAt(kWidth / 2, kHeight / 2));
    std::this_thread::sleep_for(50ms);
    pressFire();
    ASSERT_TRUE(program_->waitForErrorOutput("(near the top edge)", 10s))
        << program_->standardError();
    const auto target = pointer();
    ASSERT_TRUE(target);
    send("unplug");
    ASSERT_TRUE(program_->waitForErrorOutput("went away", 5s)) << program_->standardError();
    ASSERT_TRUE(screen::movePointer(*x_, 100, 600));
    ASSERT_TRUE(waitForPointerAt(100, 600));
    send("plug");
    ASSERT_TRUE(program_->waitForErrorOutput("is back", 10s)) << program_->standardError();
    EXPECT_TRUE(waitForPointerAt(target->x, target->y));
}

// Another program holds the lock on the state folder and keeps it: the
// calibration ends, the pointer follows the board and a stop ends it, while
// the save waits a bounded time and gives up in one line.
TEST_F(Boardpointer, ALockedStateFolderHoldsNothingUp) {
    const std::string folder = scratch_.file("state") + "/boardpointer";
    ASSERT_EQ(mkdir(scratch_.file("state").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const int locked = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(flock(locked, LOCK_EX), 0);
    start();
    calibrate();
    aimAt(200, 100);
    EXPECT_TRUE(waitForPointerAt(200, 100));
    EXPECT_TRUE(program_->waitForErrorOutput("boardpointer: Cannot save the aim to " + folder +
                                                 "/aim.ini: another program holds its folder's "
                                                 "lock\n",
                                             10s))
        << program_->standardError();
    EXPECT_EQ(program_->standardOutput(), "");
    aimAt(900, 600);
    EXPECT_TRUE(waitForPointerAt(900, 600));
    ASSERT_TRUE(program_->sendSignal(SIGTERM));
    const auto status = program_->waitForExit(10s);
    close(locked);
    ASSERT_TRUE(status) << program_->standardError();
    EXPECT_EQ(status->shellStatus(), 0);
}

// With no home for the fits, it says so before it calibrates, as the game does.
TEST_F(Boardpointer, WithoutAHomeItSaysTheFitWillNotBeKept) {
    environment_ = {"XDG_STATE_HOME", "HOME"};
    start();
    ASSERT_TRUE(program_->waitForErrorOutput("boardpointer: calibrating", 10s))
        << program_->standardError();
    // Then the start line says what it follows, and the calibration begins.
    const std::string said = program_->standardError();
    const std::string first =
        "boardpointer: the fitted aim will not be kept: neither XDG_STATE_HOME nor HOME is set\n"
        "boardpointer: following the board at 1-1 through XTest on " +
        server_.display() + ", calibrating first.\nboardpointer: calibrating";
    EXPECT_EQ(said.rfind(first, 0), 0u) << said;
}

// The start line with a saved fit names the output's area too.
TEST_F(Boardpointer, TheStartLineSaysWhatItFollows) {
    start();
    calibrate();
    ASSERT_TRUE(program_->sendSignal(SIGINT));
    ASSERT_TRUE(program_->waitForExit(10s));
    start({"--aspect", "4:3"});
    ASSERT_TRUE(program_->waitForErrorOutput("boardpointer: following", 10s))
        << program_->standardError();
    EXPECT_NE(program_->standardError().find("boardpointer: following the board at 1-1 through "
                                             "XTest on " +
                                             server_.display() +
                                             " over 960x720+160+0, calibrating first.\n"),
              std::string::npos)
        << program_->standardError();
}

// A kernel driver holds the board and will not let go: said in its own
// voice, status 1.
TEST_F(Boardpointer, ABoardAKernelDriverKeepsIsNamedInItsOwnVoice) {
    start({}, {"--claim-busy", "--kernel-driver", "usbhid", "--detach-fails"});
    const auto status = program_->waitForExit(10s);
    ASSERT_TRUE(status) << program_->standardError();
    EXPECT_EQ(status->shellStatus(), 1);
    EXPECT_NE(program_->standardError().find("boardpointer: the board at 1-1 is held by a kernel "
                                             "driver that cannot be detached.\n"),
              std::string::npos)
        << program_->standardError();
    EXPECT_EQ(program_->standardOutput(), "");
}

TEST_F(Boardpointer, ALostDisplayEndsItInOneLineWithStatus1) {
    start();
    ASSERT_TRUE(program_->waitForErrorOutput("(the middle)", 10s)) << program_->standardError();
    // With the board still, nothing goes out: the connection's end itself
    // is seen (so that a user unit's restart comes).
    server_.stop();
    const auto status = program_->waitForExit(10s);
    ASSERT_TRUE(status) << program_->standardError();
    EXPECT_EQ(status->shellStatus(), 1);
    EXPECT_TRUE(program_->waitForErrorOutput("boardpointer: lost the X display.\n", 0ms))
        << program_->standardError();
}

// How a press is ended while fire is held.
struct HeldCase {
    const char* name;
    const char* command;  // to boardsim's FIFO, or nullptr
    int signal;           // to boardpointer (through boardsim), or 0
    const char* line;     // what boardpointer says
    int status = 0;       // after the signal: a stop's 0, or killed by it
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

class BoardpointerHeldFire : public Boardpointer, public testing::WithParamInterface<HeldCase> {};

TEST_P(BoardpointerHeldFire, LetsTheButtonGo) {
    const HeldCase& c = GetParam();
    ignoreHangup_ = c.signal != SIGHUP;
    start();
    calibrate();
    send("shot on");
    aimAt(400, 300);
    ASSERT_TRUE(waitForPointerAt(400, 300));
    send("fire on");
    ASSERT_TRUE(waitForButton(screen::kLeftButton, true));

    if (c.command) send(c.command);
    if (c.signal) {
        ASSERT_TRUE(program_->sendSignal(c.signal));
    }
    EXPECT_TRUE(waitForButton(screen::kLeftButton, false));
    EXPECT_TRUE(program_->waitForErrorOutput(c.line, 5s)) << program_->standardError();
    if (c.signal) {
        const auto status = program_->waitForExit(10s);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->shellStatus(), c.status) << program_->standardError();
        return;
    }
    // That one line alone, in its own voice.
    EXPECT_EQ(program_->standardError().find("[KestovaUsbDevice"), std::string::npos)
        << program_->standardError();
    EXPECT_EQ(program_->standardOutput(), "");
    // Back at the same port: it goes on; fire still held presses nothing
    // until it is released.
    send("plug");
    ASSERT_TRUE(program_->waitForErrorOutput("boardpointer: the board is back at 1-1.", 10s))
        << program_->standardError();
    aimAt(700, 200);
    EXPECT_TRUE(waitForPointerAt(700, 200));
    EXPECT_TRUE(waitForButton(screen::kLeftButton, false, 0ms));
    send("fire off");
    std::this_thread::sleep_for(100ms);
    send("fire on");
    EXPECT_TRUE(waitForButton(screen::kLeftButton, true));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BoardpointerHeldFire,
    testing::Values(HeldCase{"CtrlC", nullptr, SIGINT, ""},
                    HeldCase{"Sigterm", nullptr, SIGTERM, ""},
                    HeldCase{"Hangup", nullptr, SIGHUP, ""},
                    // Any other signal that ends it ends it, once the button is up.
                    HeldCase{"Quit", nullptr, SIGQUIT, "", 128 + SIGQUIT},
                    HeldCase{"BrokenPipe", nullptr, SIGPIPE, "", 128 + SIGPIPE},
                    HeldCase{"User1", nullptr, SIGUSR1, "", 128 + SIGUSR1},
                    HeldCase{"Alarm", nullptr, SIGALRM, "", 128 + SIGALRM},
                    HeldCase{"Unplug", "unplug", 0,
                             "boardpointer: the board at 1-1 went away; waiting for it to come "
                             "back."}),
    [](const testing::TestParamInfo<HeldCase>& info) { return info.param.name; });

// Runs boardpointer as given, without the emulated board unless asked.
struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

Finished runAlone(std::vector<std::string> argv, std::vector<std::string> environment) {
    process::ChildOptions options;
    options.argv = std::move(argv);
    options.environment = std::move(environment);
    process::ChildProcess child(options);
    EXPECT_TRUE(child.started()) << child.error();
    Finished finished;
    const auto status = child.waitForExit(20s);
    EXPECT_TRUE(status) << "still running";
    if (status) finished.status = status->shellStatus();
    finished.out = child.standardOutput();
    finished.err = child.standardError();
    return finished;
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    int status;
    const char* out;  // a line of standard output, or ""
    const char* err;  // a line of standard error, or ""
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class BoardpointerRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(BoardpointerRefuses, InOneLineWithItsStatus) {
    const RefusalCase& c = GetParam();
    const Finished run = runAlone(c.argv, c.environment);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    if (c.status == 1) {
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    // What a user asks for alone goes to standard output.
    if (c.status != 0) {
        EXPECT_EQ(run.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoardpointerRefuses,
    testing::Values(
        RefusalCase{"NoBoard",
                    {BOARDPOINTER_PATH},
                    {"LD_PRELOAD", "UMOCKDEV_DIR"},
                    1,
                    "",
                    "boardpointer: Cannot find Kestova Board.\n"},
        RefusalCase{"NoBoardAtThatPort",
                    {BOARDSIM_PATH, "--port", "2.3", "--", BOARDPOINTER_PATH, "--board", "1-1"},
                    {"DISPLAY"},
                    1,
                    "",
                    "boardpointer: no board at 1-1; plug it in there, or leave out --board to take "
                    "the first board found\n"},
        RefusalCase{"ABoardItMayNotOpen",
                    {BOARDSIM_PATH, "--access-denied", "--", BOARDPOINTER_PATH},
                    {"DISPLAY"},
                    1,
                    "",
                    "boardpointer: Permission denied on the board (16c0:05dc): install the udev "
                    "rule described under \"Board permissions\" in the README"},
        RefusalCase{"NoDisplayNorUinput",
                    {BOARDSIM_PATH, "--", BOARDPOINTER_PATH},
                    {"DISPLAY"},
                    1,
                    "",
                    "boardpointer: no way to move the pointer: uinput: "},
        RefusalCase{"XTestWithoutADisplay",
                    {BOARDSIM_PATH, "--", BOARDPOINTER_PATH, "--backend", "xtest"},
                    {"DISPLAY"},
                    1,
                    "",
                    "boardpointer: no way to move the pointer: xtest: DISPLAY is not set\n"},
        RefusalCase{"AnUnknownBackend",
                    {BOARDPOINTER_PATH, "--backend", "wayland"},
                    {},
                    2,
                    "",
                    "boardpointer: --backend wayland: no such backend; --backend takes auto, "
                    "uinput or xtest (see boardpointer --help)\n"},
        RefusalCase{"AJoystickThroughXTest",
                    {BOARDPOINTER_PATH, "--device", "joystick", "--backend", "xtest"},
                    {},
                    2,
                    "",
                    "boardpointer: --device joystick is a uinput device, not --backend xtest "
                    "(see boardpointer --help)\n"},
        RefusalCase{"APollIntervalBeyond20",
                    {BOARDPOINTER_PATH, "--poll-interval", "21"},
                    {},
                    2,
                    "",
                    "boardpointer: --poll-interval 21: out of range; --poll-interval takes a "
                    "whole number from 0 to 20 (see boardpointer --help)\n"},
        RefusalCase{"AnAreaAndAnAspect",
                    {BOARDPOINTER_PATH, "--area", "640x480+0+0", "--aspect", "4:3"},
                    {},
                    2,
                    "",
                    "boardpointer: --area and --aspect may not be given together (see "
                    "boardpointer --help)\n"},
        RefusalCase{"AnAreaNotWxHPlusXPlusY",
                    {BOARDPOINTER_PATH, "--area", "640x480"},
                    {},
                    2,
                    "",
                    "boardpointer: --area 640x480: no such rectangle; --area takes a rectangle "
                    "WxH+X+Y, W and H above 0 (see boardpointer --help)\n"},
        RefusalCase{"AnOutputForUinput",
                    {BOARDPOINTER_PATH, "--backend", "uinput", "--output", "HDMI-1"},
                    {},
                    2,
                    "",
                    "boardpointer: --output is for --backend xtest; a uinput device is mapped to "
                    "a monitor by the desktop (xinput map-to-output, or the compositor's "
                    "setting) (see boardpointer --help)\n"},
        RefusalCase{"OutputListWithoutADisplay",
                    {BOARDPOINTER_PATH, "--output", "list"},
                    {"DISPLAY"},
                    1,
                    "",
                    "boardpointer: cannot list the outputs: DISPLAY is not set\n"},
        RefusalCase{"Help", {BOARDPOINTER_PATH, "--help"}, {}, 0, "--calibrate", ""},
        RefusalCase{"Version", {BOARDPOINTER_PATH, "--version"}, {}, 0, "boardpointer 1.", ""}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace
