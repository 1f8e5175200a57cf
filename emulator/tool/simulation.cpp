#include "simulation.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "boardemu/usb_testbed.h"
#include "capture_replay.h"
#include "control_commands.h"
#include "control_fifo.h"
#include "mouse_follower.h"
#include "signal_relay.h"

namespace boardsim {
namespace {

using boardemu::DeviceId;
using boardemu::UsbTestbed;

// The events of each uinput device kept in memory, however long the run.
constexpr std::size_t kUinputEventWindow = 1024;

void complain(const std::string& text) { std::fprintf(stderr, "boardsim: %s\n", text.c_str()); }

// --log: one line per event; the listener runs on umockdev's worker thread
// too, and each line goes out in one locked stdio call.
class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile() {
        if (file_) std::fclose(file_);
    }
    bool open(const std::string& path, std::string& error) {
        file_ = std::fopen(path.c_str(), "we");  // not inherited by the command
        if (!file_) error = "cannot write " + path + ": " + std::strerror(errno);
        return file_ != nullptr;
    }
    void write(const std::string& line) {
        if (!file_) return;
        std::fprintf(file_, "%s\n", line.c_str());
        // A reader that went away ends the run as SIGPIPE ends a pipeline:
        // the signal, blocked here on whatever thread wrote, goes to the
        // process and so to the command.
        if (std::fflush(file_) != 0 && errno == EPIPE && !readerGone_.exchange(true))
            kill(getpid(), SIGPIPE);
    }

private:
    std::FILE* file_ = nullptr;
    std::atomic<bool> readerGone_{false};
};

// --boards 2: the second board is the first one, one port further on (its
// last port plus one; port 1 without a path). Beside the software board,
// which enables shots whenever it fires, it starts with shots enabled, so
// that "2: fire on" shoots as a click does.
boardemu::DeviceSetup secondBoard(const Options& options) {
    boardemu::DeviceSetup second = options.board;
    if (options.followMouse)
        if (std::optional<boardemu::RecordFields> fields = boardemu::parseRecord(second.record)) {
            fields->shotEnabled = true;
            second.record = boardemu::formatRecord(*fields);
        }
    if (second.portPath.empty()) {
        second.portPath = {1};
    } else if (second.portPath.back() < 255) {
        ++second.portPath.back();
    } else {
        second.portPath.push_back(1);
    }
    return second;
}

// Hubs for every prefix of a path longer than one port, where no device of
// the run sits itself.
std::vector<std::vector<std::uint8_t>> hubPaths(const Options& options) {
    std::set<std::vector<std::uint8_t>> devices{options.board.portPath};
    if (options.boards == 2) devices.insert(secondBoard(options).portPath);
    for (const ExtraDevice& extra : options.extraDevices) devices.insert(extra.portPath);
    std::set<std::vector<std::uint8_t>> hubs;
    for (const auto& path : devices)
        for (std::size_t length = 1; length < path.size(); ++length) {
            std::vector<std::uint8_t> prefix(path.begin(),
                                             path.begin() + static_cast<std::ptrdiff_t>(length));
            if (!devices.count(prefix)) hubs.insert(prefix);
        }
    return {hubs.begin(), hubs.end()};
}

bool buildDevices(UsbTestbed& testbed, const Options& options, std::vector<DeviceId>& devices,
                  std::string& error) {
    for (const auto& path : hubPaths(options))
        if (testbed.addHub(options.board.busNumber, path) == boardemu::kNoDevice)
            return error = testbed.error(), false;
    devices.push_back(testbed.addDevice(options.board));
    if (options.boards == 2) devices.push_back(testbed.addDevice(secondBoard(options)));
    for (const ExtraDevice& extra : options.extraDevices) {
        boardemu::DeviceSetup setup;
        setup.vendorId = extra.vendorId;
        setup.productId = extra.productId;
        setup.busNumber = options.board.busNumber;
        setup.portPath = extra.portPath;
        devices.push_back(testbed.addDevice(setup));
    }
    for (DeviceId id : devices)
        if (id == boardemu::kNoDevice) return error = testbed.error(), false;
    if (options.startUnplugged && !testbed.unplug(devices.front()))
        return error = testbed.error(), false;
    return true;
}

// The boards among `devices` (as buildDevices made them): the board, the
// second one, and each extra device with the board's IDs.
std::vector<DeviceId> boardsAmong(const Options& options, const std::vector<DeviceId>& devices) {
    const std::size_t ownBoards = options.boards == 2 ? 2 : 1;
    std::vector<DeviceId> boards(devices.begin(),
                                 devices.begin() + static_cast<std::ptrdiff_t>(ownBoards));
    for (std::size_t i = 0; i < options.extraDevices.size(); ++i)
        if (options.extraDevices[i].vendorId == boardemu::kBoardVendorId &&
            options.extraDevices[i].productId == boardemu::kBoardProductId)
            boards.push_back(devices[ownBoards + i]);
    return boards;
}

double secondsSince(boardemu::Clock::time_point origin) {
    return std::chrono::duration<double>(boardemu::Clock::now() - origin).count();
}

}  // namespace

int runSimulation(const Options& options) {
    // First: before any thread exists (umockdev starts one) and before the
    // testbed changes a disposition. The command gets a clean mask.
    SignalRelay signals;
    if (!signals.error().empty()) return complain(signals.error()), 2;

    std::string error;
    FireAnswers fireAnswers;  // the software board's answers; outlives the testbed
    LogFile log;
    if (!options.logPath.empty() && !log.open(options.logPath, error)) return complain(error), 2;
    UsbTestbed testbed;
    testbed.events().setKeeping(false);  // nothing here reads it back; --log writes it out
    testbed.events().setListener([&log, &fireAnswers,
                                  origin = testbed.origin()](const boardemu::Event& event) {
        fireAnswers.count(event);
        log.write(boardemu::formatEvent(event, origin));
        // Otherwise the command would die at its limit without a word from here.
        if (event.kind == boardemu::EventKind::DescriptorsLow)
            complain(
                "warning: the command holds " + std::to_string(event.count) +
                " of the 50 device descriptors umockdev's preload keeps for it; every failed open "
                "of an "
                "emulated node keeps one for good, and the open after the last aborts the command");
    });
    std::optional<std::vector<boardemu::ScriptedAnswer>> replay;
    std::string replayNote;
    if (!options.replayPath.empty() &&
        !(replay = loadCapture(options.replayPath, error, &replayNote)))
        return complain(error), 2;
    if (!replayNote.empty()) complain(replayNote);
    std::vector<DeviceId> devices;
    if (!buildDevices(testbed, options, devices, error)) return complain(error), 2;
    if (options.uinput) {
        boardemu::UinputNode* uinput = testbed.addUinput();
        if (!uinput) return complain(testbed.error()), 2;
        // Nothing here reads a device's events back; --log writes them out.
        uinput->setEventWindow(kUinputEventWindow);
        uinput->setListener(
            [&log, origin = testbed.origin()](const boardemu::UinputNotice& notice) {
                log.write(boardemu::formatUinputNotice(notice, origin));
            });
    }
    // Every board replays, a second one (--boards 2, --device 16c0:05dc)
    // included: libusb may list it first, and a program measuring it would
    // see a healthy board instead of the capture.
    if (replay)
        for (DeviceId board : boardsAmong(options, devices))
            testbed.setAnswerScript(board, *replay);
    std::unique_ptr<MouseFollower> follower;  // stopped before the testbed goes
    if (options.followMouse) {
        const char* display = std::getenv("DISPLAY");
        fireAnswers.setBoard(devices.front());
        follower = MouseFollower::start(testbed, devices.front(), fireAnswers,
                                        display ? display : "", options.screen, error);
        if (!follower) return complain(error), 2;
    }
    ControlFifo fifo;
    if (!options.controlPath.empty() && !fifo.open(options.controlPath, error))
        return complain(error), 2;
    ControlCommands commands(testbed, devices);

    process::ChildOptions childOptions;
    childOptions.argv = options.command;
    childOptions.output = process::ChildOptions::Output::Inherit;
    childOptions.input = process::ChildOptions::Input::Inherit;
    childOptions.ignoreHangup = false;  // it is passed on on purpose
    childOptions.ignoredSignals = signals.ignoredSignals();
    // A group of its own: a signal to boardsim's group reaches it once,
    // passed on; and it does not outlive boardsim.
    childOptions.ownProcessGroup = true;
    childOptions.parentDeathSignal = SIGKILL;
    childOptions.closeOtherDescriptors = false;  // a wrapper passes on what it was given
    childOptions.failureLabel = "boardsim: ";
    std::unique_ptr<process::ChildProcess> child = testbed.spawn(childOptions);
    if (!child->started()) return complain(child->error()), 2;
    signals.commandStarted(*child);
    if (follower) follower->followWindowOf(child->pid());

    while (child->running()) {
        pollfd fds[3] = {
            {signals.fd(), POLLIN, 0}, {child->pidFd(), POLLIN, 0}, {fifo.fd(), POLLIN, 0}};
        // Without a pidfd the command's end is looked for every 50 ms.
        int timeout = signals.msToGraceEnd();
        if (child->pidFd() < 0 && (timeout < 0 || timeout > 50)) timeout = 50;
        if (poll(fds, 3, timeout) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) signals.handle(*child);
        signals.checkGrace(*child);
        // A hang-up: the last writer closed.
        if (fds[2].revents & (POLLIN | POLLHUP)) {
            std::vector<std::string> dropped;
            const std::vector<std::string> lines = fifo.takeLines(dropped);
            for (const std::string& reason : dropped) complain("control: " + reason);
            for (const std::string& line : lines) {
                char stamp[32];
                std::snprintf(stamp, sizeof stamp, "%.6f", secondsSince(testbed.origin()));
                log.write(std::string(stamp) + " control " + line);
                const std::string refused = commands.run(line);
                if (!refused.empty()) complain("control: " + refused);
            }
        }
        if (fds[1].revents & POLLIN) break;
    }
    const std::optional<process::ExitStatus> status = child->waitForExit(std::chrono::seconds(10));
    signals.commandEnded();
    return status ? status->shellStatus() : 2;
}

}  // namespace boardsim
