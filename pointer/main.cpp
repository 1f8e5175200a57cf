// boardpointer: the board as the desktop's pointer. See README.md, "Using
// the board in other games", and boardpointer(1).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "active_area.h"
#include "board_record.h"
#include "pointer_options.h"
#include "pointer_output.h"
#include "pointer_session.h"
#include "pointer_voice.h"
#include "record_inbox.h"
#include "saved_aims.h"
#include "screen_monitors.h"
#include "signals/ending_signals.h"
#include "signals/stop_signals.h"
#include "usb_context.h"

namespace {

constexpr int kStatusStopped = 0;
constexpr int kStatusFailed = 1;
// How often a board that went away is looked for again: a failed open costs
// the emulation a descriptor for good, so never at full speed.
constexpr int kReplugLookMs = 500;
// How long a release may wait at the end for an output that reads nothing.
constexpr int kLastWriteMs = 1000;

using Clock = std::chrono::steady_clock;

std::unique_ptr<PointerOutput> openOutput(PointerBackend backend, const PointerIdentity& identity,
                                          std::string& why) {
    std::unique_ptr<PointerOutput> output;
    std::string uinputWhy;
    if (backend != PointerBackend::XTest) {
        output = openUinputOutput(identity, uinputWhy);
        if (output || backend == PointerBackend::Uinput) {
            why = uinputWhy;
            return output;
        }
    }
    std::string xtestWhy;
    output = openXTestOutput(xtestWhy);
    if (!output) why = backend == PointerBackend::XTest ? xtestWhy : uinputWhy + "; " + xtestWhy;
    return output;
}

// Where boardpointer keeps its fits: $XDG_STATE_HOME/boardpointer/aim.ini,
// else under ~/.local/state; nothing without either.
std::optional<SavedAims> savedAims() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (state != nullptr && std::filesystem::path(state).is_absolute()) {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        return std::nullopt;
    }
    // The session converts between its output's units and fractions itself.
    return SavedAims(base / "boardpointer" / "aim.ini", kFractionsScreen);
}

// The board at `port`, or the first one found when it is empty; one whose
// descriptor cannot be read is passed over. Says nothing: its caller does.
bool findBoard(UsbContext& usb, const std::string& port, std::unique_ptr<KestovaUsbDevice>& board) {
    return usb.findBoardWhere(
        [&port](const std::string& place) { return port.empty() || place == port; }, board,
        OpenFailureReport::Nothing);
}

// Why no board was taken at the start, with what to do next.
void sayWhyNoBoard(const UsbContext& usb, const std::string& port) {
    if (usb.get() == nullptr) {
        say("libusb cannot start, so no board can be looked for.");
    } else if (usb.lastOpenError() == LIBUSB_ERROR_ACCESS) {
        say("%s", kBoardPermissionHint);
    } else if (usb.lastOpenError() != 0) {
        say("the board cannot be opened: %s.", libusb_strerror(usb.lastOpenError()));
    } else if (!port.empty()) {
        say("no board at %s; plug it in there, or leave out --board to take the first board "
            "found",
            port.c_str());
    } else {
        say("Cannot find Kestova Board.");
    }
}

double secondsOf(Clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

enum class RunEnd { Stopped, Unplugged, OutputGone };

// Whether `sig` asks for a plain stop (status 0); any other that ends the
// program by default ends it so, once the buttons are let go.
bool isStop(int sig) { return sig == SIGINT || sig == SIGTERM || sig == SIGHUP; }

// What to watch the output's descriptor for: its peer's words (its end
// among them) always, room to write while something waits.
pollfd outputPoll(const PointerOutput& output, const PointerSession& session) {
    const short events = POLLIN | (session.hasPending() ? POLLOUT : 0);
    return pollfd{output.fd(), events, 0};
}

// Answers what poll saw on the output's descriptor; false when the output
// has gone.
bool serveOutput(const pollfd& seen, PointerOutput& output, PointerSession& session) {
    if ((seen.revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !output.takeWhatCame()) return false;
    return session.flush();
}

// Feeds the board's records to the session until a signal (`endedBy` set),
// an unplug or the output's end.
RunEnd run(KestovaUsbDevice& board, RecordInbox& inbox, PointerOutput& output,
           PointerSession& session, const signals::StopSignals& stop, int& endedBy) {
    pollfd fds[3] = {{stop.fd(), POLLIN, 0}, {inbox.fd(), POLLIN, 0}, {}};
    for (;;) {
        fds[2] = outputPoll(output, session);
        if (poll(fds, 3, -1) < 0) continue;  // EINTR
        if ((fds[0].revents & POLLIN) != 0 && (endedBy = stop.takePending()) != 0)
            return RunEnd::Stopped;
        if (!serveOutput(fds[2], output, session)) return RunEnd::OutputGone;
        for (const Arrival& arrival : inbox.take()) {
            if (arrival.result == LIBUSB_ERROR_NO_DEVICE) return RunEnd::Unplugged;
            BoardReading reading;
            if (!arrival.copied || !parseBoardRecord(arrival.record, reading)) continue;
            if (!session.take(reading, secondsOf(arrival.ended))) return RunEnd::OutputGone;
        }
        if (!board.isOpen()) return RunEnd::Unplugged;
    }
}

enum class ReplugEnd { Back, Stopped, OutputGone };

// Waits for the board to come back at `port`, still serving the output.
ReplugEnd waitForReplug(UsbContext& usb, const std::string& port,
                        std::unique_ptr<KestovaUsbDevice>& board, PointerOutput& output,
                        PointerSession& session, const signals::StopSignals& stop, int& endedBy) {
    auto nextLook = Clock::now();
    pollfd fds[2] = {{stop.fd(), POLLIN, 0}, {}};
    for (;;) {
        fds[1] = outputPoll(output, session);
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(nextLook - Clock::now());
        const int ready = poll(fds, 2, static_cast<int>(std::max<long>(0, wait.count())));
        if (ready > 0 && (fds[0].revents & POLLIN) != 0 && (endedBy = stop.takePending()) != 0)
            return ReplugEnd::Stopped;
        if (ready > 0 && !serveOutput(fds[1], output, session)) return ReplugEnd::OutputGone;
        if (Clock::now() < nextLook) continue;
        if (findBoard(usb, port, board)) return ReplugEnd::Back;
        nextLook = Clock::now() + std::chrono::milliseconds(kReplugLookMs);
    }
}

// Before the end: what still waits (a release) goes out if the output takes
// it within kLastWriteMs; a second signal ends the wait. Says so when a
// button stays pressed.
void finishOutput(PointerOutput& output, PointerSession& session,
                  const signals::StopSignals& stop) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kLastWriteMs);
    pollfd fds[2] = {{stop.fd(), POLLIN, 0}, {}};
    while (session.hasPending()) {
        fds[1] = outputPoll(output, session);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || fds[1].fd < 0) break;
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
        if ((fds[0].revents & POLLIN) != 0) break;
        if (!serveOutput(fds[1], output, session)) return;
    }
    if (const std::optional<PointerButton> held = session.heldOnOutput())
        say("the X display reads nothing; button %d stays pressed.",
            *held == PointerButton::Left ? 1 : 3);
}

// --output list: the monitors on standard output, one a line, "NAME WxH+X+Y".
int listOutputs() {
    std::string why;
    const std::optional<ScreenMonitors> screen = screenMonitors(why);
    if (!screen) {
        say("cannot list the outputs: %s", why.c_str());
        return kStatusFailed;
    }
    for (const ScreenMonitor& monitor : screen->monitors)
        std::printf(
            "%s %s\n", monitor.name.c_str(),
            areaText(PointerRect{monitor.x, monitor.y, monitor.width, monitor.height}).c_str());
    return 0;
}

// The rectangle of the screen that --output names, a monitor or an output,
// in pixels; nothing after a line that says why.
std::optional<PointerRect> namedOutput(const std::string& name) {
    std::string why;
    const std::optional<ScreenMonitors> screen = screenMonitors(why);
    if (!screen) {
        say("cannot find the output %s: %s", name.c_str(), why.c_str());
        return std::nullopt;
    }
    if (const std::optional<ScreenMonitor> named = monitorNamed(*screen, name))
        return PointerRect{named->x, named->y, named->width, named->height};
    std::string names;
    for (const ScreenMonitor& monitor : screen->monitors)
        names += (names.empty() ? "" : ", ") + monitor.name;
    say("no output %s on this display; it has %s (boardpointer --output list)", name.c_str(),
        names.empty() ? "none" : names.c_str());
    return std::nullopt;
}

// The program up to its end; `endedBy` is the signal that ended it, if one did.
int runPointer(int argc, char** argv, int& endedBy) {
    // Tests and journals read the console: every line goes out at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const ParsedPointerCommandLine parsed = parsePointerOptions(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitStatus == 0 ? stdout : stderr);
        return parsed.exitStatus;
    }
    const PointerOptions& options = *parsed.options;
    if (options.output == "list") return listOutputs();

    // Every signal that would end it, so that none leaves a button down.
    // Before any thread starts, so that every thread has them blocked; kept
    // blocked to the end, so that a second signal during the last clean-up
    // does not change the status.
    const signals::StopSignals stop(signals::endingSignalsNotIgnored(),
                                    signals::StopSignals::Afterwards::KeepBlocked);
    RecordInbox inbox;
    if (!stop.error().empty() || !inbox.ready()) {
        say("cannot set up its signals and wakes");
        return kStatusFailed;
    }

    // Declared first, so that it ends after the board.
    UsbContext usb(OpenFailureReport::Nothing);
    std::unique_ptr<KestovaUsbDevice> board;
    if (!findBoard(usb, options.board, board)) {
        sayWhyNoBoard(usb, options.board);
        return kStatusFailed;
    }
    const std::string port = board->location();

    std::string why;
    const std::unique_ptr<PointerOutput> output =
        openOutput(options.backend, PointerIdentity{port, options.device}, why);
    if (!output) {
        say("no way to move the pointer: %s", why.c_str());
        return kStatusFailed;
    }
    std::optional<SavedAims> saved = savedAims();
    if (!saved) say("the fitted aim will not be kept: neither XDG_STATE_HOME nor HOME is set");
    // The area aimed over, in the output's units, and the key its fit is saved under.
    std::unique_ptr<PointerOutput> area;
    std::string fitKey = port;
    if (options.area || options.aspect || !options.output.empty()) {
        std::optional<PointerExtent> screen = output->extent();
        std::string screenWhy;
        if (!output->inScreenPixels()) screen = desktopPixels(screenWhy);
        if (!screen) {
            say("the area needs the screen's size in pixels: %s; set DISPLAY or use --backend "
                "xtest",
                screenWhy.c_str());
            return kStatusFailed;
        }
        // The monitor's rectangle, or the whole screen; the area lies on it.
        PointerRect monitor{0, 0, screen->width, screen->height};
        if (!options.output.empty()) {
            const std::optional<PointerRect> named = namedOutput(options.output);
            if (!named) return kStatusFailed;
            monitor = *named;
        }
        PointerRect pixels = monitor;
        if (options.area) pixels = *options.area;
        if (options.aspect)
            pixels = centredAspect({monitor.width, monitor.height}, *options.aspect);
        if (options.area || options.aspect) {
            if (!fitsIn(pixels, {monitor.width, monitor.height})) {
                say("the area %s is not on the screen of %dx%d", areaText(pixels).c_str(),
                    monitor.width, monitor.height);
                return kStatusFailed;
            }
            pixels.x += monitor.x;
            pixels.y += monitor.y;
        }
        if (!fitsIn(pixels, *screen)) {
            say("the area %s is not on the screen of %dx%d", areaText(pixels).c_str(),
                screen->width, screen->height);
            return kStatusFailed;
        }
        area = areaOf(*output, inUnits(pixels, *screen, output->extent()));
        fitKey = port + " " + areaText(pixels);
    }
    PointerOutput& moved = area ? *area : *output;
    const std::string follows = "the board at " + port + " through " + moved.describe() +
                                (options.output.empty() ? "" : " (output " + options.output + ")");
    PointerSession session(moved, fitKey, std::move(saved), options, follows);
    const auto outputGone = [&output] {
        say("%s.", output->lastError().c_str());
        return kStatusFailed;
    };
    if (!session.flush()) return outputGone();

    for (;;) {
        inbox.listenTo(*board);
        // Its own line says so, with the port it waits at.
        board->reportReaderDisconnect(false);
        board->setReaderPause(std::chrono::milliseconds(options.pollIntervalMs));
        if (!board->startReader()) {
            if (board->kernelDriverKept())
                say("the board at %s is held by a kernel driver that cannot be detached.",
                    port.c_str());
            else say("the board at %s cannot be read in the background.", port.c_str());
            if (session.releaseAll()) finishOutput(*output, session, stop);
            return kStatusFailed;
        }
        const RunEnd end = run(*board, inbox, *output, session, stop, endedBy);
        board->stopReader();
        board->observeReaderRequests({});
        inbox.take();
        if (end == RunEnd::OutputGone) return outputGone();
        if (!session.releaseAll()) return outputGone();
        if (end == RunEnd::Stopped) {
            finishOutput(*output, session, stop);
            return kStatusStopped;
        }

        board.reset();
        say("the board at %s went away; waiting for it to come back.", port.c_str());
        switch (waitForReplug(usb, port, board, *output, session, stop, endedBy)) {
            case ReplugEnd::Back: break;
            case ReplugEnd::Stopped: finishOutput(*output, session, stop); return kStatusStopped;
            case ReplugEnd::OutputGone: return outputGone();
        }
        say("the board is back at %s.", port.c_str());
        if (!session.resume()) return outputGone();
    }
}

}  // namespace

int main(int argc, char** argv) {
    int endedBy = 0;
    const int status = runPointer(argc, argv, endedBy);
    // After every owner has let go: the board, the output's device or display.
    if (endedBy != 0 && !isStop(endedBy)) signals::endAsSignalled(endedBy);
    return status;
}
