// boardpointer's device as the desktop's own programs read it: the real
// boardpointer makes it on the emulated /dev/uinput, and Debian's udev and
// libinput read its emulated sysfs entries and event node.
//  - udev's input_id (which writes nothing) runs in the testbed as it is;
//  - udev's whole rule processing (`udevadm test`, which writes udev's
//    database and device links) and the libinput tools that read that
//    database run in a private mount namespace (private_udev.sh), so that
//    the machine is left as it was found.
// The board's fit is saved beforehand, so that boardpointer points at once.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "aim_fit.h"
#include "boardemu/usb_testbed.h"
#include "process/child_process.h"
#include "saved_aims.h"
#include "support/temporary_directory.h"
#include "support/xvfb_server.h"

// Last: their macros (None, ...) clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>

namespace {

using namespace std::chrono_literals;
using boardemu::UinputDevice;

constexpr const char* kPort = "1-2.3";
constexpr double kCentreYaw = 10.0;
constexpr double kCentrePitch = -4.0;

// Lines of `text` that hold `part`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(part) != std::string::npos) found.push_back(line);
        start = end + 1;
    }
    return found;
}

// One event as `libinput debug-events` prints it.
struct SeenEvent {
    std::string kind;  // POINTER_MOTION_ABSOLUTE, POINTER_BUTTON, ...
    std::string time;  // "+1.234s": the kernel's time stamp of its report
    std::string rest;
};

std::vector<SeenEvent> seenEvents(const std::string& output) {
    static const std::regex line(R"(^.?event\d+\s+(\S+)\s+(\+\d+\.\d+s)\s+(.*)$)");
    std::vector<SeenEvent> events;
    for (const std::string& text : linesWith(output, "event")) {
        std::smatch match;
        if (std::regex_match(text, match, line))
            events.push_back({match[1].str(), match[2].str(), match[3].str()});
    }
    return events;
}

// The percentages of POINTER_MOTION_ABSOLUTE ("25.00/ 75.00").
std::optional<std::pair<double, double>> percentages(const SeenEvent& event) {
    if (event.kind != "POINTER_MOTION_ABSOLUTE") return std::nullopt;
    double x = 0.0;
    double y = 0.0;
    if (std::sscanf(event.rest.c_str(), "%lf/ %lf", &x, &y) != 2) return std::nullopt;
    return std::make_pair(x, y);
}

class BoardpointerDesktop : public testing::Test {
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
        SavedAims saved(state_.path() / "boardpointer" / "aim.ini", kFractionsScreen);
        std::string problem;
        ASSERT_TRUE(saved.save(kPort, fit_, problem, AimCentre{kCentreYaw, kCentrePitch}))
            << problem;
    }

    void TearDown() override {
        for (auto& program : programs_)
            if (program->running()) program->stop(SIGTERM, 5s);
    }

    // boardpointer with `extra` options; its device once made.
    std::optional<UinputDevice> startPointer(std::vector<std::string> extra = {}) {
        process::ChildOptions options;
        options.argv = {BOARDPOINTER_PATH, "--backend", "uinput"};
        options.argv.insert(options.argv.end(), extra.begin(), extra.end());
        options.environment = {"XDG_STATE_HOME=" + state_.path().string()};
        programs_.push_back(testbed_.spawn(options));
        pointer_ = programs_.back().get();
        if (!pointer_->started()) return std::nullopt;
        if (!uinput_->waitUntil(
                [](const std::vector<UinputDevice>& d) { return !d.empty() && d[0].created; }, 10s))
            return std::nullopt;
        return uinput_->devices().front();
    }

    // A udev or libinput tool run on the testbed; `privately`: through
    // private_udev.sh, after udev has taken the device in with `rules`.
    process::ChildProcess& startTool(std::vector<std::string> argv, bool privately,
                                     const std::string& syspath = {},
                                     const std::string& rules = "-") {
        const std::string preload = std::string(FSTAT_PRELOAD_PATH) + ":libumockdev-preload.so.0";
        process::ChildOptions options;
        if (privately) {
            options.argv = {PRIVATE_UDEV_PATH, rules, syspath};
            options.argv.insert(options.argv.end(), argv.begin(), argv.end());
            // The mounts run without the preload; the tools get it back.
            options.environment = {"UMOCKDEV_DIR=" + testbed_.rootDir(), "LD_PRELOAD",
                                   "PRIVATE_UDEV_PRELOAD=" + preload};
        } else {
            options.argv = std::move(argv);
            options.environment = {"UMOCKDEV_DIR=" + testbed_.rootDir(), "LD_PRELOAD=" + preload};
        }
        programs_.push_back(std::make_unique<process::ChildProcess>(options));
        EXPECT_TRUE(programs_.back()->started()) << programs_.back()->error();
        return *programs_.back();
    }

    // Ends with status 0 and answers its standard output.
    std::string finished(process::ChildProcess& tool) {
        const auto status = tool.waitForExit(20s);
        EXPECT_TRUE(status) << "still running";
        if (status) {
            if (status->shellStatus() == 77) ADD_FAILURE() << tool.standardError();
            EXPECT_EQ(status->shellStatus(), 0) << tool.standardError();
        }
        return tool.standardOutput();
    }

    static bool privateNamespaceAvailable() {
        process::ChildOptions options;
        options.argv = {"unshare", "--mount", "true"};
        options.environment = {"LD_PRELOAD"};
        process::ChildProcess probe(options);
        const auto status = probe.waitForExit(10s);
        return status && status->shellStatus() == 0;
    }

    void aimAt(double fractionX, double fractionY, bool fire = false) {
        const FittedAimModel model(fit_, kCentreYaw, kCentrePitch);
        testbed_.setRecord(
            board_, boardemu::RecordFields{model.yawAt(fractionX), model.pitchAt(fractionY), 0.0,
                                           true, fire});
    }
    void aimOff(bool fire) {
        testbed_.setRecord(
            board_, boardemu::RecordFields{kCentreYaw - 40.0, kCentrePitch, 0.0, true, fire});
    }

    boardemu::UsbTestbed testbed_;
    boardemu::DeviceId board_ = boardemu::kNoDevice;
    boardemu::UinputNode* uinput_ = nullptr;
    support::TemporaryDirectory state_{"boardpointer-desktop"};
    // The player's screen spans ±20° by ±12°, seen square-on.
    AimFit fit_ = aimFitForScreen(20.0, 12.0, 0.0, 0.0, 1.0, 1.0);
    std::vector<std::unique_ptr<process::ChildProcess>> programs_;
    process::ChildProcess* pointer_ = nullptr;
};

std::string eventSyspath(const UinputDevice& device) {
    return "/sys/devices/virtual/input/" + device.sysname + "/" +
           device.devnode.substr(device.devnode.rfind('/') + 1);
}

// udev's classification, per device kind: the tags it sets, and those it
// must not.
struct Kind {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> tags;
    std::vector<std::string> absent;
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

const Kind kKinds[] = {
    {"Mouse",
     {},
     {"ID_INPUT=1", "ID_INPUT_MOUSE=1"},
     {"ID_INPUT_JOYSTICK", "ID_INPUT_TABLET", "ID_INPUT_TOUCHSCREEN", "ID_INPUT_KEY"}},
    {"Joystick",
     {"--device", "joystick"},
     {"ID_INPUT=1", "ID_INPUT_JOYSTICK=1"},
     {"ID_INPUT_MOUSE", "ID_INPUT_TABLET", "ID_INPUT_TOUCHSCREEN", "ID_INPUT_KEY"}},
};

class BoardpointerUdevKind : public BoardpointerDesktop,
                             public testing::WithParamInterface<Kind> {};

TEST_P(BoardpointerUdevKind, InputIdTagsTheDeviceAsItsKind) {
    const std::optional<UinputDevice> device = startPointer(GetParam().options);
    ASSERT_TRUE(device) << pointer_->standardOutput() << pointer_->standardError();
    const std::string said =
        finished(startTool({"udevadm", "test-builtin", "input_id", eventSyspath(*device)}, false));
    for (const std::string& tag : GetParam().tags)
        EXPECT_EQ(linesWith(said, tag).size(), 1u) << tag << " in\n" << said;
    for (const std::string& tag : GetParam().absent)
        EXPECT_TRUE(linesWith(said, tag + "=").empty()) << tag << " in\n" << said;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoardpointerUdevKind, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BoardpointerDesktop, LibinputListsItAsAPointer) {
    if (!privateNamespaceAvailable()) GTEST_SKIP() << "no private mount namespace here (root)";
    const std::optional<UinputDevice> device = startPointer();
    ASSERT_TRUE(device) << pointer_->standardOutput() << pointer_->standardError();
    const std::string said =
        finished(startTool({"libinput", "list-devices"}, true, eventSyspath(*device)));
    EXPECT_EQ(linesWith(said, "Device:").size(), 1u) << said;
    EXPECT_EQ(linesWith(said, "Kestova Board light gun (1-2.3)").size(), 1u) << said;
    const std::vector<std::string> capabilities = linesWith(said, "Capabilities:");
    ASSERT_EQ(capabilities.size(), 1u) << said;
    EXPECT_NE(capabilities[0].find("pointer"), std::string::npos) << capabilities[0];
    EXPECT_EQ(capabilities[0].find("keyboard"), std::string::npos) << capabilities[0];
    EXPECT_EQ(linesWith(said, "Kernel:           " + device->devnode).size(), 1u) << said;
}

TEST_F(BoardpointerDesktop, LibinputFollowsTheAimAndTheShots) {
    if (!privateNamespaceAvailable()) GTEST_SKIP() << "no private mount namespace here (root)";
    const std::optional<UinputDevice> device = startPointer();
    ASSERT_TRUE(device) << pointer_->standardOutput() << pointer_->standardError();
    process::ChildProcess& libinput = startTool(
        {"libinput", "debug-events", "--device", device->devnode}, true, eventSyspath(*device));
    ASSERT_TRUE(libinput.waitForOutput("DEVICE_ADDED", 20s))
        << libinput.standardOutput() << libinput.standardError();

    // The aim, as libinput's share of each axis (within 1 %).
    const std::pair<double, double> aims[] = {{0.25, 0.75}, {0.9, 0.1}, {0.5, 0.5}};
    for (const auto& aim : aims) {
        // Plain names: a lambda may not capture a structured binding (clang 14).
        const double x = aim.first;
        const double y = aim.second;
        aimAt(x, y);
        const auto near = [&] {
            const std::vector<SeenEvent> events = seenEvents(libinput.standardOutput());
            for (auto event = events.rbegin(); event != events.rend(); ++event)
                if (const auto at = percentages(*event))
                    return std::abs(at->first - 100.0 * x) <= 1.0 &&
                           std::abs(at->second - 100.0 * y) <= 1.0;
            return false;
        };
        for (int look = 0; look < 100 && !near(); ++look) std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(near()) << "aimed at " << x << ", " << y << "\n" << libinput.standardOutput();
    }

    // A shot on the screen, aimed anew in the same record: libinput sees
    // the move, then BTN_LEFT, in the same report (one time stamp).
    aimAt(0.3, 0.6, true);
    ASSERT_TRUE(libinput.waitForOutput("BTN_LEFT (272) pressed", 5s)) << libinput.standardOutput();
    aimAt(0.3, 0.6, false);
    ASSERT_TRUE(libinput.waitForOutput("BTN_LEFT (272) released", 5s)) << libinput.standardOutput();
    // Off the screen: BTN_RIGHT, the pointer staying where it was.
    aimOff(false);
    std::this_thread::sleep_for(100ms);
    aimOff(true);
    ASSERT_TRUE(libinput.waitForOutput("BTN_RIGHT (273) pressed", 5s)) << libinput.standardOutput();
    aimOff(false);
    ASSERT_TRUE(libinput.waitForOutput("BTN_RIGHT (273) released", 5s))
        << libinput.standardOutput();

    const std::vector<SeenEvent> events = seenEvents(libinput.standardOutput());
    std::size_t press = 0;
    while (press < events.size() &&
           events[press].rest.find("BTN_LEFT (272) pressed") == std::string::npos)
        ++press;
    ASSERT_GT(press, 0u);
    ASSERT_LT(press, events.size());
    const SeenEvent& move = events[press - 1];
    const auto at = percentages(move);
    ASSERT_TRUE(at) << "before the press: " << move.kind << " " << move.rest;
    EXPECT_NEAR(at->first, 30.0, 1.0);
    EXPECT_NEAR(at->second, 60.0, 1.0);
    EXPECT_EQ(move.time, events[press].time);
    // Nothing moved from the press of BTN_RIGHT on.
    bool right = false;
    for (const SeenEvent& event : events) {
        right = right || event.rest.find("BTN_RIGHT (273) pressed") != std::string::npos;
        if (right) {
            EXPECT_NE(event.kind, "POINTER_MOTION_ABSOLUTE") << event.rest;
        }
    }
}

// The package's rule, through udev's own rule processing: the device gets a
// link named by its board's port.
TEST_F(BoardpointerDesktop, ThePackagesRuleLinksTheDeviceByItsPort) {
    if (!privateNamespaceAvailable()) GTEST_SKIP() << "no private mount namespace here (root)";
    const std::optional<UinputDevice> device = startPointer();
    ASSERT_TRUE(device) << pointer_->standardOutput() << pointer_->standardError();
    const std::string said =
        finished(startTool({"readlink", "/dev/input/by-kestova/port-1-2.3-event"}, true,
                           eventSyspath(*device), PORT_RULES_PATH));
    const std::vector<std::string> links = linesWith(said, "udevadm: DEVLINKS=");
    ASSERT_EQ(links.size(), 1u) << said;
    EXPECT_NE(links[0].find("/dev/input/by-kestova/port-1-2.3-event"), std::string::npos)
        << links[0];
    // The link udev made leads to the device's node.
    EXPECT_EQ(said.substr(said.rfind('\n', said.size() - 2) + 1),
              ".." + device->devnode.substr(device->devnode.rfind('/')) + "\n")
        << said;
}

// What an X client receives of the core pointer through XInput 2, with the
// server's time stamps: the record of where a button went down.
class PointerListener {
public:
    struct Seen {
        int type;  // XI_Motion, XI_ButtonPress, XI_ButtonRelease
        unsigned long time;
        double x;
        double y;
    };

    explicit PointerListener(const std::string& display) {
        display_ = XOpenDisplay(display.c_str());
        if (display_ == nullptr) return;
        int event = 0;
        int error = 0;
        int major = 2;
        int minor = 0;
        if (!XQueryExtension(display_, "XInputExtension", &opcode_, &event, &error) ||
            XIQueryVersion(display_, &major, &minor) != Success)
            return;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_Motion);
        XISetMask(bits, XI_ButtonPress);
        XISetMask(bits, XI_ButtonRelease);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
        XSync(display_, False);
        ready_ = true;
        thread_ = std::thread([this] { listen(); });
    }
    ~PointerListener() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    PointerListener(const PointerListener&) = delete;
    PointerListener& operator=(const PointerListener&) = delete;

    bool ready() const { return ready_; }
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    bool waitFor(const std::function<bool(const std::vector<Seen>&)>& condition) {
        for (int look = 0; look < 250; ++look) {
            if (condition(seen())) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

private:
    void listen() {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        while (!stop_) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                XGenericEventCookie* cookie = &event.xcookie;
                if (cookie->type != GenericEvent || cookie->extension != opcode_ ||
                    !XGetEventData(display_, cookie))
                    continue;
                const auto* device = static_cast<const XIDeviceEvent*>(cookie->data);
                {
                    std::lock_guard lock(mutex_);
                    seen_.push_back({cookie->evtype, device->time, device->root_x, device->root_y});
                }
                XFreeEventData(display_, cookie);
            }
            poll(&fd, 1, 20);
        }
    }

    Display* display_ = nullptr;
    int opcode_ = 0;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;  // guarded by mutex_
};

// Through XTest a record that moves and fires reaches X clients as the
// motion to the new place, then the button there, in the server's order.
TEST_F(BoardpointerDesktop, XTestMovesBeforeTheButtonAsClientsSeeIt) {
    screen::XvfbServer server;
    ASSERT_TRUE(server.running()) << server.startError();
    PointerListener listener(server.display());
    ASSERT_TRUE(listener.ready());
    process::ChildOptions options;
    options.argv = {BOARDPOINTER_PATH, "--backend", "xtest"};
    options.environment = {"XDG_STATE_HOME=" + state_.path().string(),
                           "DISPLAY=" + server.display()};
    programs_.push_back(testbed_.spawn(options));
    ASSERT_TRUE(programs_.back()->started());
    const auto near = [](const PointerListener::Seen& seen, double x, double y) {
        return std::abs(seen.x - x) <= 2.0 && std::abs(seen.y - y) <= 2.0;
    };
    aimAt(0.25, 0.25);
    ASSERT_TRUE(listener.waitFor([&](const std::vector<PointerListener::Seen>& seen) {
        return !seen.empty() && near(seen.back(), 320.0, 180.0);
    })) << programs_.back()->standardError();

    aimAt(0.75, 0.6, true);  // one record: a new place and fire
    ASSERT_TRUE(listener.waitFor([](const std::vector<PointerListener::Seen>& seen) {
        return !seen.empty() && seen.back().type == XI_ButtonPress;
    }));
    const std::vector<PointerListener::Seen> seen = listener.seen();
    const PointerListener::Seen& press = seen.back();
    EXPECT_TRUE(near(press, 960.0, 432.0)) << press.x << ", " << press.y;
    ASSERT_GE(seen.size(), 2u);
    const PointerListener::Seen& move = seen[seen.size() - 2];
    EXPECT_EQ(move.type, XI_Motion);
    EXPECT_TRUE(near(move, 960.0, 432.0)) << move.x << ", " << move.y;
    EXPECT_LE(move.time, press.time);
}

// Under the user unit its lines go to the journal, where nobody reads them:
// a calibration is announced through the session bus as a desktop
// notification. A private bus, watched by dbus-monitor; the journal stream
// is the one systemd would name, standard output itself.
TEST_F(BoardpointerDesktop, UnderTheUserUnitACalibrationIsANotification) {
    process::ChildOptions busOptions;
    busOptions.argv = {"dbus-daemon", "--session", "--nofork", "--print-address"};
    busOptions.environment = {"LD_PRELOAD"};
    process::ChildProcess& bus =
        *programs_.emplace_back(std::make_unique<process::ChildProcess>(busOptions));
    ASSERT_TRUE(bus.waitForOutput("\n", 10s)) << bus.standardError();
    const std::string address = bus.standardOutput().substr(0, bus.standardOutput().find('\n'));
    process::ChildOptions monitorOptions;
    monitorOptions.argv = {"dbus-monitor", "--address", address,
                           "interface='org.freedesktop.Notifications'"};
    monitorOptions.environment = {"LD_PRELOAD"};
    process::ChildProcess& monitor =
        *programs_.emplace_back(std::make_unique<process::ChildProcess>(monitorOptions));
    ASSERT_TRUE(monitor.waitForOutput("NameAcquired", 10s)) << monitor.standardError();

    process::ChildOptions options;
    options.argv = {"sh",
                    "-c",
                    "JOURNAL_STREAM=$(stat -L -c %d:%i /proc/$$/fd/2) exec \"$0\" \"$@\"",
                    BOARDPOINTER_PATH,
                    "--backend",
                    "uinput",
                    "--calibrate"};
    options.environment = {"XDG_STATE_HOME=" + state_.path().string(),
                           "DBUS_SESSION_BUS_ADDRESS=" + address};
    programs_.push_back(testbed_.spawn(options));
    ASSERT_TRUE(programs_.back()->waitForErrorOutput("boardpointer: calibrating", 10s))
        << programs_.back()->standardOutput() << programs_.back()->standardError();
    EXPECT_TRUE(monitor.waitForOutput("The light gun needs calibrating", 10s))
        << monitor.standardOutput();
    EXPECT_NE(monitor.standardOutput().find("member=Notify"), std::string::npos);

    // On a console someone reads (no journal stream), the line alone.
    options.argv = {BOARDPOINTER_PATH, "--backend", "uinput", "--calibrate"};
    programs_.push_back(testbed_.spawn(options));
    ASSERT_TRUE(programs_.back()->waitForErrorOutput("boardpointer: calibrating", 10s));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(linesWith(monitor.standardOutput(), "The light gun needs calibrating").size(), 1u)
        << monitor.standardOutput();
}

}  // namespace
