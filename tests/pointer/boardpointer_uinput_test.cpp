// boardpointer --backend uinput end to end: the real program on the emulated
// board through the real libusb, making its device through the real libevdev
// on the emulated /dev/uinput. The device is an absolute mouse named for its
// board's port; after a calibration at the pointer's own places, exact or
// with a steady hand's error, the axes go where the board aims; shots are BTN_LEFT on the screen
// and BTN_RIGHT off it; only changes are sent, each record's closed by one SYN_REPORT; a stop and
// an unplug let the held button go.
#include <linux/input.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "aim_fit.h"
#include "boardemu/usb_testbed.h"
#include "process/child_process.h"
#include "saved_aims.h"
#include "support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;
using boardemu::UinputDevice;
using boardemu::UinputEvent;

constexpr int kExtent = 65536;  // the device's axes: 0..65535
// Two decimals of a degree are 16 units of the ±20° across, 27 of the ±12° down.
constexpr int kTolerance = 40;

// The player: a screen that spans ±20 by ±12 degrees, seen square-on, its
// middle at yaw 10, pitch -4.
struct Seat {
    AimFit fit = aimFitForScreen(20.0, 12.0, 0.0, 0.0, kExtent, kExtent);
    double centreYaw = 10.0;
    double centrePitch = -4.0;

    double yawAt(double x) const { return FittedAimModel(fit, centreYaw, centrePitch).yawAt(x); }
    double pitchAt(double y) const {
        return FittedAimModel(fit, centreYaw, centrePitch).pitchAt(y);
    }
};

struct Position {
    int x = -1;
    int y = -1;
};

// Where the device's axes stand after its events so far (-1: never sent).
Position positionOf(const UinputDevice& device) {
    Position at;
    for (const UinputEvent& event : device.events) {
        if (event.type != EV_ABS) continue;
        if (event.code == ABS_X) at.x = event.value;
        if (event.code == ABS_Y) at.y = event.value;
    }
    return at;
}

int framesOf(const UinputDevice& device) {
    int frames = 0;
    for (const UinputEvent& event : device.events)
        frames += event.type == EV_SYN && event.code == SYN_REPORT;
    return frames;
}

// How often `code` of EV_KEY went to `value`.
int keyEvents(const UinputDevice& device, unsigned code, int value) {
    int count = 0;
    for (const UinputEvent& event : device.events)
        count += event.type == EV_KEY && event.code == code && event.value == value;
    return count;
}

// A hand's error at each of the five calibration points, in degrees of yaw
// and pitch.
struct HandError {
    double yaw = 0.0;
    double pitch = 0.0;
};
using Hand = std::array<HandError, 5>;

class BoardpointerUinput : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testbed_.addHub(1, {2}), boardemu::kNoDevice) << testbed_.error();
        boardemu::DeviceSetup setup;
        setup.portPath = {2, 3};
        board_ = testbed_.addDevice(setup);
        ASSERT_NE(board_, boardemu::kNoDevice) << testbed_.error();
        uinput_ = testbed_.addUinput();
        ASSERT_NE(uinput_, nullptr) << testbed_.error();
        ASSERT_FALSE(state_.path().empty());
    }

    void TearDown() override {
        for (auto& program : programs_)
            if (program->running()) program->stop(SIGKILL, 5s);
    }

    process::ChildProcess& start(std::vector<std::string> extra = {},
                                 const char* backend = "uinput") {
        process::ChildOptions options;
        options.argv = {BOARDPOINTER_PATH, "--backend", backend};
        options.argv.insert(options.argv.end(), extra.begin(), extra.end());
        options.environment = {"XDG_STATE_HOME=" + state_.path().string()};
        programs_.push_back(testbed_.spawn(options));
        EXPECT_TRUE(programs_.back()->started()) << programs_.back()->error();
        return *programs_.back();
    }
    process::ChildProcess& program() { return *programs_.front(); }

    UinputDevice device() {
        std::vector<UinputDevice> devices = uinput_->devices();
        return devices.empty() ? UinputDevice{} : devices.front();
    }

    bool waitFor(const std::function<bool(const UinputDevice&)>& condition,
                 std::chrono::milliseconds patience = 5s) {
        return uinput_->waitUntil(
            [&](const std::vector<UinputDevice>& d) { return !d.empty() && condition(d[0]); },
            patience);
    }

    // Waits for a whole record (its report included) that put the axes near (x, y).
    bool waitForPositionNear(int x, int y) {
        return waitFor([&](const UinputDevice& d) {
            const Position at = positionOf(d);
            return std::abs(at.x - x) <= kTolerance && std::abs(at.y - y) <= kTolerance &&
                   d.events.back().type == EV_SYN;
        });
    }

    void setRecord() {
        testbed_.setRecord(board_, boardemu::RecordFields{yaw_, pitch_, 0.0, shot_, fire_});
    }
    void aim(double yaw, double pitch) {
        yaw_ = yaw;
        pitch_ = pitch;
        setRecord();
    }
    void aimAt(double x, double y) { aim(seat_.yawAt(x + 0.5), seat_.pitchAt(y + 0.5)); }
    void setShot(bool on) {
        shot_ = on;
        setRecord();
    }
    void setFire(bool on) {
        fire_ = on;
        setRecord();
    }
    // Fire down and, once boardpointer has read it, up again.
    void pressFire() {
        setFire(true);
        std::this_thread::sleep_for(100ms);
        setFire(false);
        std::this_thread::sleep_for(100ms);
    }

    // Aims at the pointer wherever the calibration puts it, five times, off
    // it by `hand`.
    void calibrate(const Hand& hand = {}) {
        ASSERT_TRUE(program().waitForErrorOutput("boardpointer: calibrating", 10s))
            << program().standardOutput() << program().standardError();
        const char* points[] = {"(the middle)", "(near the top edge)", "(near the bottom edge)",
                                "(near the left edge)", "(near the right edge)"};
        Position last;
        for (std::size_t i = 0; i < hand.size(); ++i) {
            const char* point = points[i];
            ASSERT_TRUE(program().waitForErrorOutput(point, 10s)) << program().standardError();
            ASSERT_TRUE(waitFor([&](const UinputDevice& d) {
                const Position at = positionOf(d);
                return at.x >= 0 && at.y >= 0 && (at.x != last.x || at.y != last.y);
            })) << point;
            last = positionOf(device());
            aim(seat_.yawAt(last.x + 0.5) + hand[i].yaw,
                seat_.pitchAt(last.y + 0.5) + hand[i].pitch);
            std::this_thread::sleep_for(50ms);
            pressFire();
        }
        ASSERT_TRUE(program().waitForErrorOutput("boardpointer: calibrated.", 10s))
            << program().standardError();
    }

    boardemu::UsbTestbed testbed_;
    boardemu::DeviceId board_ = boardemu::kNoDevice;
    boardemu::UinputNode* uinput_ = nullptr;
    support::TemporaryDirectory state_{"boardpointer-uinput"};
    std::vector<std::unique_ptr<process::ChildProcess>> programs_;
    Seat seat_;
    double yaw_ = 0.0;
    double pitch_ = 0.0;
    bool shot_ = false;
    bool fire_ = false;
};

// udev's input_id calls a device a mouse when it has absolute X and Y and a
// mouse button, and nothing of a touchscreen, tablet or joystick.
void expectAnAbsoluteMouse(const UinputDevice& device) {
    EXPECT_EQ(device.codes.at(EV_KEY), (std::set<unsigned>{BTN_LEFT, BTN_RIGHT}));
    EXPECT_EQ(device.codes.at(EV_ABS), (std::set<unsigned>{ABS_X, ABS_Y}));
    for (unsigned type : device.eventTypes)
        EXPECT_TRUE(type == EV_SYN || type == EV_KEY || type == EV_ABS) << "type " << type;
    EXPECT_FALSE(device.hasCode(EV_KEY, BTN_TOUCH));
    for (unsigned tool = BTN_TOOL_PEN; tool <= BTN_TOOL_QUADTAP; ++tool)
        EXPECT_FALSE(device.hasCode(EV_KEY, tool)) << tool;
    EXPECT_TRUE(device.properties.empty());  // no INPUT_PROP_DIRECT
    for (unsigned axis : {ABS_X, ABS_Y}) {
        const boardemu::UinputAxis& range = device.axes.at(axis);
        EXPECT_EQ(range.minimum, 0);
        EXPECT_EQ(range.maximum, kExtent - 1);
        EXPECT_GT(range.resolution, 0);
    }
}

TEST_F(BoardpointerUinput, EachBoardIsAnAbsoluteMouseNamedForItsPort) {
    boardemu::DeviceSetup second;
    second.portPath = {4};
    ASSERT_NE(testbed_.addDevice(second), boardemu::kNoDevice) << testbed_.error();
    start({"--board", "1-2.3"});
    // One at a time: umockdev names each client's uevent socket in the testbed
    // after its descriptor number, so two programs starting at the same moment
    // can race for one name, and the loser cannot start libusb.
    ASSERT_TRUE(uinput_->waitUntil(
        [](const std::vector<UinputDevice>& d) { return d.size() == 1 && d[0].created; }, 10s))
        << program().standardOutput() << program().standardError();
    start({"--board", "1-4"});
    ASSERT_TRUE(uinput_->waitUntil(
        [](const std::vector<UinputDevice>& d) {
            return d.size() == 2 && d[0].created && d[1].created;
        },
        10s))
        << program().standardOutput() << program().standardError();

    std::map<std::string, std::string> physOf;
    for (const UinputDevice& device : uinput_->devices()) {
        physOf[device.name] = device.phys;
        EXPECT_EQ(device.vendor, 0x16c0);
        EXPECT_EQ(device.product, 0x05dc);
        expectAnAbsoluteMouse(device);
    }
    EXPECT_EQ(physOf, (std::map<std::string, std::string>{
                          {"Kestova Board light gun (1-2.3)", "kestova-board/1-2.3"},
                          {"Kestova Board light gun (1-4)", "kestova-board/1-4"},
                      }));
}

TEST_F(BoardpointerUinput, PointsAndShootsSendingOnlyChangesOneReportPerRecord) {
    start();
    calibrate();
    const int last = kExtent - 1;
    const std::vector<std::pair<int, int>> points = {
        {0, 0},           {last / 2, 0}, {last, 0},        {0, last / 2}, {last / 2, last / 2},
        {last, last / 2}, {0, last},     {last / 3, last}, {last, last}};
    for (const auto& [x, y] : points) {
        aimAt(x, y);
        EXPECT_TRUE(waitForPositionNear(x, y))
            << "aimed at " << x << ", " << y << "; at " << positionOf(device()).x << ", "
            << positionOf(device()).y;
    }

    // A steady aim is one record's change, then nothing while it holds.
    aimAt(last / 4, last / 4);
    ASSERT_TRUE(waitForPositionNear(last / 4, last / 4));
    const int frames = framesOf(device());
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(framesOf(device()), frames);

    // On the screen: BTN_LEFT, pressed as long as fire is held.
    setShot(true);
    setFire(true);
    EXPECT_TRUE(waitFor([](const UinputDevice& d) { return keyEvents(d, BTN_LEFT, 1) == 1; }));
    setFire(false);
    EXPECT_TRUE(waitFor([](const UinputDevice& d) { return keyEvents(d, BTN_LEFT, 0) == 1; }));

    // Off the screen: BTN_RIGHT, and the pointer stays where it was.
    const Position before = positionOf(device());
    aim(seat_.centreYaw - 30.0, seat_.centrePitch);
    std::this_thread::sleep_for(100ms);
    setFire(true);
    EXPECT_TRUE(waitFor([](const UinputDevice& d) { return keyEvents(d, BTN_RIGHT, 1) == 1; }));
    setFire(false);
    EXPECT_TRUE(waitFor([](const UinputDevice& d) { return keyEvents(d, BTN_RIGHT, 0) == 1; }));
    EXPECT_EQ(positionOf(device()).x, before.x);
    EXPECT_EQ(positionOf(device()).y, before.y);

    // Shots disabled: no button (aimed away from the middle, where fire recentres).
    setShot(false);
    aimAt(last / 4, last / 4);
    std::this_thread::sleep_for(100ms);
    pressFire();
    const UinputDevice after = device();
    EXPECT_EQ(keyEvents(after, BTN_LEFT, 1) + keyEvents(after, BTN_RIGHT, 1), 2);

    // The whole stream: every report closes at least one change, and no event
    // repeats a value already in force.
    std::map<std::pair<unsigned, unsigned>, int> inForce;
    int sinceReport = 0;
    for (std::size_t i = 0; i < after.events.size(); ++i) {
        const UinputEvent& event = after.events[i];
        if (event.type == EV_SYN) {
            EXPECT_EQ(event.code, SYN_REPORT) << "event " << i;
            EXPECT_GT(sinceReport, 0) << "an empty report at event " << i;
            sinceReport = 0;
            continue;
        }
        const auto key = std::make_pair(unsigned{event.type}, unsigned{event.code});
        const auto known = inForce.find(key);
        EXPECT_TRUE(known == inForce.end() || known->second != event.value)
            << "event " << i << " repeats " << event.type << " " << event.code << " "
            << event.value;
        inForce[key] = event.value;
        ++sinceReport;
    }
    EXPECT_EQ(sinceReport, 0) << "the last record's changes have no report";
}

// A steady hand is a tenth to a third of a degree off each point, across the
// axis a point measures as much as along it: taken at the first try, as on a
// screen of pixels, and the pointer then goes where the board aims.
TEST_F(BoardpointerUinput, ASteadyHandCalibratesItAtTheFirstTry) {
    start();
    calibrate({{{0.05, -0.1}, {0.3, -0.1}, {-0.25, 0.15}, {0.1, 0.3}, {-0.15, -0.3}}});
    EXPECT_EQ(program().standardError().find("refused"), std::string::npos)
        << program().standardError();
    // The hand's error, a third of a degree, is under 1 % of the ±20° across.
    constexpr int kHandTolerance = kExtent / 50;
    for (const auto& aim : {std::pair{kExtent / 5, kExtent / 4}, std::pair{kExtent * 4 / 5, 1000},
                            std::pair{kExtent / 2, kExtent - 1000}}) {
        // Plain names: a lambda may not capture a structured binding (clang 14).
        const int x = aim.first;
        const int y = aim.second;
        aimAt(x, y);
        EXPECT_TRUE(waitFor([&](const UinputDevice& d) {
            const Position at = positionOf(d);
            return std::abs(at.x - x) <= kHandTolerance && std::abs(at.y - y) <= kHandTolerance;
        })) << "aimed at "
            << x << ", " << y << "; at " << positionOf(device()).x << ", "
            << positionOf(device()).y;
    }
}

TEST_F(BoardpointerUinput, AStopReleasesTheHeldButtonAndRemovesTheDevice) {
    start();
    calibrate();
    setShot(true);
    setFire(true);
    ASSERT_TRUE(waitFor([](const UinputDevice& d) { return keyEvents(d, BTN_LEFT, 1) == 1; }));
    ASSERT_TRUE(program().sendSignal(SIGINT));
    const auto status = program().waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << program().standardError();
    const UinputDevice gone = device();
    EXPECT_TRUE(gone.removed);
    ASSERT_GE(gone.events.size(), 2u);
    const UinputEvent& release = gone.events[gone.events.size() - 2];
    EXPECT_EQ(release.type, EV_KEY);
    EXPECT_EQ(release.code, BTN_LEFT);
    EXPECT_EQ(release.value, 0);
    EXPECT_EQ(gone.events.back().type, EV_SYN);
}

TEST_F(BoardpointerUinput, AnUnplugReleasesTheHeldButtonAndTheSameDeviceGoesOn) {
    start();
    calibrate();
    setShot(true);
    setFire(true);
    ASSERT_TRUE(waitFor([](const UinputDevice& d) { return keyEvents(d, BTN_LEFT, 1) == 1; }));
    ASSERT_TRUE(testbed_.unplug(board_));
    EXPECT_TRUE(waitFor([](const UinputDevice& d) { return keyEvents(d, BTN_LEFT, 0) == 1; }));
    ASSERT_TRUE(program().waitForErrorOutput("went away", 5s)) << program().standardError();
    EXPECT_FALSE(device().removed);

    setShot(false);
    setFire(false);
    ASSERT_TRUE(testbed_.plug(board_));
    ASSERT_TRUE(program().waitForErrorOutput("is back", 5s)) << program().standardError();
    const int last = kExtent - 1;
    aimAt(last / 5, last / 5);
    EXPECT_TRUE(waitForPositionNear(last / 5, last / 5));
    EXPECT_EQ(uinput_->devices().size(), 1u);
}

// A saved fit is taken and points at once; one that holds a value no seat
// gives (it pinned the pointer to an edge or the middle) is named in one
// line and calibrated anew.
TEST_F(BoardpointerUinput, ASavedFitNoSeatCanGiveIsNamedAndCalibratedAnew) {
    const std::filesystem::path file = state_.path() / "boardpointer" / "aim.ini";
    for (const char* damage : {"", "centre-yaw=1e+308", "yaw-scale=1e-300"}) {
        SCOPED_TRACE(damage);
        std::string problem;
        ASSERT_TRUE(SavedAims(file, kFractionsScreen)
                        .save("1-2.3", fitInFractions(seat_.fit, ScreenExtent{kExtent, kExtent}),
                              problem, AimCentre{seat_.centreYaw, seat_.centrePitch}))
            << problem;
        if (*damage != '\0') {
            std::ifstream in(file);
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            const std::string key = std::string(damage).substr(0, std::string(damage).find('='));
            const std::size_t at = text.find("\n" + key + "=") + 1;
            ASSERT_NE(at, 0u) << text;
            text.replace(at, text.find('\n', at) - at, damage);
            std::ofstream(file, std::ios::trunc) << text;
        }
        process::ChildProcess& pointer = start();
        if (*damage == '\0') {
            aimAt(kExtent / 5, kExtent / 4);
            EXPECT_TRUE(waitForPositionNear(kExtent / 5, kExtent / 4));
        } else {
            EXPECT_TRUE(pointer.waitForErrorOutput("boardpointer: calibrating", 10s))
                << pointer.standardError();
            EXPECT_NE(pointer.standardError().find(
                          "boardpointer: Ignoring the saved aim in " + file.string() +
                          ": [board 1-2.3] holds no possible aim: " +
                          std::string(damage).substr(0, std::string(damage).find('='))),
                      std::string::npos)
                << pointer.standardError();
            EXPECT_EQ(pointer.standardOutput(), "");
        }
        ASSERT_TRUE(pointer.sendSignal(SIGTERM));
        ASSERT_TRUE(pointer.waitForExit(10s));
    }
}

TEST_F(BoardpointerUinput, AutoTakesUinputWhereItOpens) {
    unsetenv("DISPLAY");
    start({}, "auto");
    EXPECT_TRUE(uinput_->waitUntil(
        [](const std::vector<UinputDevice>& d) { return !d.empty() && d[0].created; }, 10s))
        << program().standardOutput() << program().standardError();
}

// Where /dev/uinput cannot be opened, the program says why in one line: with
// --backend auto after trying XTest too (no display here).
struct Unopenable {
    const char* name;
    bool denied;  // an emulated node that may not be opened; else no node at all
    const char* backend;
    const char* line;  // the whole line, or its start when the reason varies
    bool whole;
};

void PrintTo(const Unopenable& c, std::ostream* out) { *out << c.name; }

const Unopenable kUnopenable[] = {
    {"NoNodeAuto", false, "auto",
     "boardpointer: no way to move the pointer: uinput: cannot open /dev/uinput: ", false},
    {"DeniedUinput", true, "uinput",
     "boardpointer: no way to move the pointer: uinput: cannot open /dev/uinput: Permission "
     "denied (the package's udev rule 70-boardpointer-uinput.rules gives it to the user at the "
     "seat)\n",
     true},
    {"DeniedAuto", true, "auto",
     "boardpointer: no way to move the pointer: uinput: cannot open /dev/uinput: Permission "
     "denied (the package's udev rule 70-boardpointer-uinput.rules gives it to the user at the "
     "seat); xtest: DISPLAY is not set\n",
     true},
};

class BoardpointerWithoutUinput : public testing::TestWithParam<Unopenable> {};

TEST_P(BoardpointerWithoutUinput, SaysWhyInOneLine) {
    const Unopenable& c = GetParam();
    boardemu::UsbTestbed testbed;
    ASSERT_NE(testbed.addBoard(), boardemu::kNoDevice) << testbed.error();
    if (c.denied) {
        ASSERT_NE(testbed.addUinput(boardemu::NodeKind::AccessDenied), nullptr) << testbed.error();
    } else if (access("/dev/uinput", W_OK) == 0) {
        GTEST_SKIP() << "this machine has a /dev/uinput";
    }
    unsetenv("DISPLAY");
    process::ChildOptions options;
    options.argv = {BOARDPOINTER_PATH, "--backend", c.backend};
    const auto program = testbed.spawn(options);
    ASSERT_TRUE(program->started()) << program->error();
    const auto status = program->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 1);
    const std::string err = program->standardError();
    if (c.whole) {
        EXPECT_EQ(err, c.line);
    } else {
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        EXPECT_NE(err.find("; xtest: DISPLAY is not set\n"), std::string::npos) << err;
        // No node at all: the module is not loaded.
        EXPECT_NE(err.find("(load the module: modprobe uinput, as root)"), std::string::npos)
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// boardsim --uinput serves the node to its command and logs what it makes.
TEST(BoardsimUinput, ServesTheCommandAndLogsItsDeviceAndEvents) {
    const support::TemporaryDirectory scratch("boardsim-uinput");
    ASSERT_FALSE(scratch.path().empty());
    const std::string dir = scratch.path().string();
    process::ChildOptions options;
    options.argv = {BOARDSIM_PATH, "--uinput",        "--log",     dir + "/log",
                    "--",          BOARDPOINTER_PATH, "--backend", "uinput"};
    options.environment = {"XDG_STATE_HOME=" + dir};
    process::ChildProcess boardsim(options);
    ASSERT_TRUE(boardsim.started()) << boardsim.error();
    EXPECT_TRUE(boardsim.waitForErrorOutput("aim at the pointer (the middle)", 10s))
        << boardsim.standardOutput() << boardsim.standardError();
    std::this_thread::sleep_for(100ms);  // the first move reaches the device
    ASSERT_TRUE(boardsim.sendSignal(SIGINT));
    const auto status = boardsim.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << boardsim.standardError();

    std::ifstream file(dir + "/log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        const auto at = line.find(" uinput ");
        if (at != std::string::npos) lines.push_back(line.substr(at + 1));
    }
    const std::vector<std::string> expected = {
        "uinput 1 created \"Kestova Board light gun (1-1)\" phys \"kestova-board/1-1\"",
        "uinput 1 event 3 0 32768",  // EV_ABS ABS_X: the middle
        "uinput 1 event 3 1 32768",  // EV_ABS ABS_Y
        "uinput 1 event 0 0 0",      // SYN_REPORT
        "uinput 1 removed",
    };
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Nodes, BoardpointerWithoutUinput, testing::ValuesIn(kUnopenable),
                         [](const testing::TestParamInfo<Unopenable>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
