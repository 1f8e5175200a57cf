// boardpointer's pace and cost on the emulated board, through each of its
// outputs: XTest, moving the pointer of a private X server, and uinput, on
// the emulated /dev/uinput:
//
//  - from a record's arrival (the emulator hands the answer back) to the
//    pointer's event (XTest: a MotionNotify to the new place reaching an X
//    client of the benchmark; uinput: the ABS_X event of the new place
//    reaching the emulated node): median and 99th percentile, over aims
//    changed every 25 ms; the goal printed beside: a median under 1 ms;
//  - the same through XTest for a bare synchronous libusb loop with the
//    same fit (bare_pointer_loop): boardpointer's median at its default
//    --poll-interval within 1.5 times the bare loop's;
//  - CPU per board request and per second (user + system from /proc) beside
//    the board library's reader alone with nothing consuming its records
//    (goal: at most 1.2 times the reader's per request) and beside the bare
//    loop.
//
// Prints figures and asserts nothing.
//   pointer_benchmark [window-seconds [rounds]]   (defaults: 3 and 3)
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <linux/input.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "aim_fit.h"
#include "board_record.h"
#include "boardemu/record.h"
#include "boardemu/usb_testbed.h"
#include "output_aim.h"
#include "saved_aims.h"
#include "support/xvfb_server.h"

// Last: its macros (None, ...) clash with the names above.
#include <X11/Xlib.h>

namespace {

using boardemu::EventKind;
using boardemu::UsbTestbed;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kWait = 20s;
constexpr std::size_t kWarmUpRequests = 200;
constexpr auto kAimEvery = 25ms;
constexpr double kGoalMedianMs = 1.0;
constexpr double kGoalCpuRatio = 1.2;
constexpr double kGoalBareLatencyRatio = 1.5;
constexpr int kWidth = screen::XvfbServer::kGameWidth;
constexpr int kHeight = screen::XvfbServer::kGameHeight;

double cpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number == 14 || number == 15) ticks += std::stoull(field);  // utime, stime
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// Motion events of the pointer as an X client sees them, with the moment
// each reached it.
class MotionWatcher {
public:
    explicit MotionWatcher(const std::string& display) {
        display_ = XOpenDisplay(display.c_str());
        if (display_ == nullptr) return;
        XSelectInput(display_, DefaultRootWindow(display_), PointerMotionMask);
        XSync(display_, False);
        thread_ = std::thread([this] { watch(); });
    }
    ~MotionWatcher() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    MotionWatcher(const MotionWatcher&) = delete;
    MotionWatcher& operator=(const MotionWatcher&) = delete;

    bool ready() const { return display_ != nullptr; }

    struct Motion {
        Clock::time_point seen;
        int x;
        int y;
    };
    std::vector<Motion> motions() {
        std::lock_guard lock(mutex_);
        return motions_;
    }

private:
    void watch() {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        while (!stop_) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type != MotionNotify) continue;
                std::lock_guard lock(mutex_);
                motions_.push_back({Clock::now(), event.xmotion.x_root, event.xmotion.y_root});
            }
            poll(&fd, 1, 50);
        }
    }

    Display* display_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Motion> motions_;  // guarded by mutex_
};

struct Round {
    double cpuMicrosecondsPerRequest = 0.0;
    double cpuShare = 0.0;  // CPU seconds per second
    double requestsPerSecond = 0.0;
    std::vector<double> latenciesMs;
    std::size_t aims = 0;
};

// The seat the saved fit and the aims are made for.
AimFit seatFit() { return aimFitForScreen(20.0, 12.0, 0.0, 0.0, kWidth, kHeight); }

// What is measured: the reader alone, boardpointer through one output, or
// the bare loop (through XTest).
enum class Measured { BareReader, XTest, Uinput, BareLoop };

const char* programOf(Measured measured) {
    switch (measured) {
        case Measured::BareReader: return BARE_READER_PATH;
        case Measured::BareLoop: return BARE_LOOP_PATH;
        default: return BOARDPOINTER_PATH;
    }
}

// Where the pointer goes for `yaw`, in the output's units.
int pointerX(Measured measured, double yaw) {
    if (measured != Measured::Uinput) return FittedAimModel(seatFit(), 0.0, 0.0).screenX(yaw);
    // The saved fit, as boardpointer takes it onto the device's axes (0..65535).
    constexpr int kUinputExtent = 65536;
    const AimFit fit = fitInUnits(fitInFractions(seatFit(), PointerExtent{kWidth, kHeight}),
                                  PointerExtent{kUinputExtent, kUinputExtent});
    return FittedAimModel(fit, 0.0, 0.0).screenX(yaw);
}

// The pointer's moves to new columns, with when each was seen.
using PointerEvents = std::vector<std::pair<Clock::time_point, int>>;

PointerEvents uinputEvents(const boardemu::UinputNode& node) {
    PointerEvents moves;
    for (const boardemu::UinputDevice& device : node.devices())
        for (const boardemu::UinputEvent& event : device.events)
            if (event.type == EV_ABS && event.code == ABS_X)
                moves.emplace_back(event.time, event.value);
    return moves;
}

bool measureRound(Measured measured, std::chrono::duration<double> window, Round& round) {
    const char* program = programOf(measured);
    const bool pointer = measured != Measured::BareReader;
    std::optional<screen::XvfbServer> server;
    if (measured != Measured::Uinput) {
        server.emplace();
        if (!server->running()) {
            std::fprintf(stderr, "no X server: %s\n", server->startError().c_str());
            return false;
        }
    }
    UsbTestbed testbed;
    const boardemu::DeviceId board = testbed.addBoard();
    if (board == boardemu::kNoDevice) {
        std::fprintf(stderr, "cannot add the board: %s\n", testbed.error().c_str());
        return false;
    }
    const std::string state = testbed.rootDir() + "/state";
    std::string problem;
    if (!SavedAims(state + "/boardpointer/aim.ini", kFractionsScreen)
             .save("1-1", fitInFractions(seatFit(), PointerExtent{kWidth, kHeight}), problem,
                   AimCentre{})) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return false;
    }

    boardemu::UinputNode* node = nullptr;
    std::optional<MotionWatcher> watcher;
    process::ChildOptions options;
    options.argv = {program};
    if (measured == Measured::Uinput) {
        node = testbed.addUinput();
        if (node == nullptr) {
            std::fprintf(stderr, "no emulated /dev/uinput: %s\n", testbed.error().c_str());
            return false;
        }
        options.argv.insert(options.argv.end(), {"--backend", "uinput"});
        options.environment = {"XDG_STATE_HOME=" + state};
    } else {
        watcher.emplace(server->display());
        if (!watcher->ready()) return false;
        if (measured == Measured::XTest)
            options.argv.insert(options.argv.end(), {"--backend", "xtest"});
        options.environment = {"DISPLAY=" + server->display(), "XDG_STATE_HOME=" + state};
    }
    const auto child = testbed.spawn(options);
    if (child == nullptr || !child->started() ||
        !testbed.events().waitForCount(EventKind::Request, kWarmUpRequests, kWait)) {
        std::fprintf(stderr, "%s does not ask the board\n", program);
        return false;
    }

    // Aims that each move the pointer to a new column of the screen.
    const FittedAimModel model(seatFit(), 0.0, 0.0);
    struct Aim {
        Clock::time_point set;
        double yaw;
        int x;
    };
    std::vector<Aim> aims;
    const auto start = Clock::now();
    const double cpuBefore = cpuSeconds(child->pid());
    const std::size_t requestsBefore = testbed.events().count(EventKind::Request);
    for (int k = 0; Clock::now() - start < window; ++k) {
        const int column = 50 + (k * 137) % (kWidth - 100);
        const double yaw = std::round(model.yawAt(column + 0.5) * 100.0) / 100.0;
        aims.push_back({Clock::now(), yaw, pointerX(measured, yaw)});
        testbed.setRecord(board, boardemu::RecordFields{yaw, 0.0, 0.0, false, false});
        std::this_thread::sleep_until(start + (k + 1) * kAimEvery);
    }
    const double cpuAfter = cpuSeconds(child->pid());
    const std::size_t requestsAfter = testbed.events().count(EventKind::Request);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    std::this_thread::sleep_for(100ms);  // the last motions arrive
    child->sendSignal(SIGINT);
    const auto status = child->waitForExit(kWait);
    if (!status || !status->exited || status->code != 0) {
        std::fprintf(stderr, "%s did not end cleanly:\n%s\n", program,
                     child->standardOutput().c_str());
        return false;
    }
    const auto requests = static_cast<double>(requestsAfter - requestsBefore);
    round.requestsPerSecond = requests / elapsed.count();
    round.cpuMicrosecondsPerRequest = requests > 0 ? (cpuAfter - cpuBefore) * 1e6 / requests : 0;
    round.cpuShare = (cpuAfter - cpuBefore) / elapsed.count();
    round.aims = aims.size();
    if (!pointer) return true;

    // Each aim's arrival: the first answer after it was set that carries it;
    // its event: the first motion to its column after that.
    const std::vector<boardemu::Event> events = testbed.events().snapshot();
    PointerEvents moves;
    if (node != nullptr) {
        moves = uinputEvents(*node);
    } else {
        for (const MotionWatcher::Motion& motion : watcher->motions())
            moves.emplace_back(motion.seen, motion.x);
    }
    for (const Aim& aim : aims) {
        Clock::time_point arrival{};
        for (const boardemu::Event& event : events) {
            if (event.kind != EventKind::Answer || event.time < aim.set) continue;
            BoardReading reading;
            if (parseBoardRecord(event.data, reading) && std::abs(reading.yaw - aim.yaw) < 0.005) {
                arrival = event.time;
                break;
            }
        }
        if (arrival == Clock::time_point{}) continue;
        for (const auto& [seen, x] : moves) {
            if (seen >= arrival && x == aim.x) {
                round.latenciesMs.push_back(
                    std::chrono::duration<double, std::milli>(seen - arrival).count());
                break;
            }
        }
    }
    return true;
}

double median(std::vector<double> values) { return percentile(std::move(values), 0.5); }

}  // namespace

int main(int argc, char** argv) {
    const double window = argc > 1 ? std::atof(argv[1]) : 3.0;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (window <= 0.0 || rounds <= 0) {
        std::fprintf(stderr, "usage: pointer_benchmark [window-seconds [rounds]]\n");
        return 2;
    }
    std::printf(
        "boardpointer on the emulated board, through XTest (Xvfb) and uinput (the emulated "
        "/dev/uinput), %.1f s windows, %d rounds, the aim changed every %lld ms\n",
        window, rounds, static_cast<long long>(kAimEvery.count()));
    const std::pair<Measured, const char*> outputs[] = {{Measured::XTest, "xtest"},
                                                        {Measured::Uinput, "uinput"},
                                                        {Measured::BareLoop, "bare loop"}};
    constexpr std::size_t kBare = 2;
    std::vector<double> readerCpu;
    std::vector<double> pointerCpu[3];
    std::vector<double> cpuShares[3];
    std::vector<double> latencies[3];
    for (int i = 0; i < rounds; ++i) {
        Round reader;
        if (!measureRound(Measured::BareReader, std::chrono::duration<double>(window), reader))
            return 1;
        std::printf("  round %d: reader alone %6.1f requests/s %6.1f us CPU per request\n", i + 1,
                    reader.requestsPerSecond, reader.cpuMicrosecondsPerRequest);
        readerCpu.push_back(reader.cpuMicrosecondsPerRequest);
        for (std::size_t o = 0; o < std::size(outputs); ++o) {
            Round pointer;
            if (!measureRound(outputs[o].first, std::chrono::duration<double>(window), pointer))
                return 1;
            std::printf(
                "  round %d: %-9s %6.1f requests/s %6.1f us per request, %5.1f %% of a core; "
                "%zu of %zu aims matched, median %.3f ms, p99 %.3f ms\n",
                i + 1, outputs[o].second, pointer.requestsPerSecond,
                pointer.cpuMicrosecondsPerRequest, 100.0 * pointer.cpuShare,
                pointer.latenciesMs.size(), pointer.aims, median(pointer.latenciesMs),
                percentile(pointer.latenciesMs, 0.99));
            pointerCpu[o].push_back(pointer.cpuMicrosecondsPerRequest);
            cpuShares[o].push_back(pointer.cpuShare);
            latencies[o].insert(latencies[o].end(), pointer.latenciesMs.begin(),
                                pointer.latenciesMs.end());
        }
    }
    for (std::size_t o = 0; o < kBare; ++o) {
        const double medianMs = median(latencies[o]);
        std::printf(
            "%s: record arrival to pointer event: median %.3f ms, p99 %.3f ms over %zu aims "
            "(goal: median under %.1f ms) %s\n",
            outputs[o].second, medianMs, percentile(latencies[o], 0.99), latencies[o].size(),
            kGoalMedianMs, medianMs < kGoalMedianMs ? "met" : "MISSED");
        const double ratio =
            median(readerCpu) > 0 ? median(pointerCpu[o]) / median(readerCpu) : 0.0;
        std::printf(
            "%s: CPU per request: reader alone %.1f us, boardpointer %.1f us, %.2f x (goal: at "
            "most %.1f x) %s\n",
            outputs[o].second, median(readerCpu), median(pointerCpu[o]), ratio, kGoalCpuRatio,
            ratio <= kGoalCpuRatio ? "met" : "MISSED");
    }
    const double bareMs = median(latencies[kBare]);
    const double pointerMs = median(latencies[0]);
    const double latencyRatio = bareMs > 0 ? pointerMs / bareMs : 0.0;
    std::printf(
        "xtest beside the bare synchronous loop: median %.3f ms against %.3f ms, %.2f x (goal: at "
        "most %.1f x) %s; CPU %.1f %% against %.1f %% of a core\n",
        pointerMs, bareMs, latencyRatio, kGoalBareLatencyRatio,
        latencyRatio <= kGoalBareLatencyRatio ? "met" : "MISSED", 100.0 * median(cpuShares[0]),
        100.0 * median(cpuShares[kBare]));
    return 0;
}
