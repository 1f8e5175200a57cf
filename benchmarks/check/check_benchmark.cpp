// boardcheck's own CPU use while it measures the emulated board: the share
// of one core and the CPU time per request, with the summary alone and with
// a capture and a plot, beside the board library's reader alone (most of
// the cost is libusb's and the emulation's). Prints figures and the goal
// beside them; asserts nothing.
//
// Usage: check_benchmark [window-seconds [rounds]]   (defaults: 3 and 3)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "boardemu/usb_testbed.h"

namespace {

using boardemu::EventKind;
using boardemu::UsbTestbed;
using namespace std::chrono_literals;

// Bounds two waits in a round: for the child's warm-up requests, and for its exit after the
// signal.
constexpr auto kWait = 20s;
// Counting starts only after this many requests, so that start-up and finding the board stay out
// of the CPU figures.
constexpr std::size_t kWarmUpRequests = 200;
// What boardcheck may add to the reader's own CPU per request.
constexpr double kGoalExtraPercent = 25.0;

// CPU time (user + system, all threads) of a running process, in seconds.
double cpuSeconds(pid_t pid) {
    // The second field of the stat line is the command name in brackets, which may itself hold
    // spaces or brackets. Splitting from the start could therefore miscount, so the search goes
    // for the last ')' and counts from there. An unreadable file leaves the text empty, finds no
    // bracket and gives 0.
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));  // from field 3, the state
    std::string field;
    unsigned long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number == 14 || number == 15) ticks += std::stoull(field);  // utime, stime
    // The kernel counts in clock ticks: at 100 ticks a second, 45 ticks are 0.45 s, and nothing
    // finer than 10 ms shows.
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Mode {
    const char* name;
    const char* program;
    bool files;  // --csv and --plot
};

struct Round {
    double requestsPerSecond = 0.0;
    // 100 is one core fully used; a child with several busy threads can go above it.
    double corePercent = 0.0;
    double cpuMicrosecondsPerRequest = 0.0;
};

// Runs one child against a testbed of its own, so no events carry over between rounds. Failures
// print their reason and return false; `round` is filled only at the end, after a clean exit.
bool measureRound(const Mode& mode, std::chrono::duration<double> window, Round& round) {
    UsbTestbed testbed;
    if (testbed.addBoard() == boardemu::kNoDevice) {
        std::fprintf(stderr, "cannot add the board: %s\n", testbed.error().c_str());
        return false;
    }
    process::ChildOptions options;
    options.argv = {mode.program};
    // The std::string makes this compare the text of the paths, not the pointers. The hour given
    // to boardcheck outlasts an ordinary window, so the signal below ends the run and not its own
    // time limit.
    if (mode.program == std::string(BOARDCHECK_PATH))
        options.argv.insert(options.argv.end(), {"--seconds", "3600"});
    if (mode.files) {
        options.argv.insert(options.argv.end(), {"--csv", testbed.rootDir() + "/capture.csv",
                                                 "--plot", testbed.rootDir() + "/plot.svg"});
    }
    const auto child = testbed.spawn(options);
    if (child == nullptr || !child->started() ||
        !testbed.events().waitForCount(EventKind::Request, kWarmUpRequests, kWait)) {
        std::fprintf(stderr, "%s does not ask the board\n", mode.name);
        return false;
    }
    // The request counts are read just outside the CPU readings. The elapsed time comes from the
    // clock and not from `window`, because sleep_for may sleep longer than asked.
    const auto start = std::chrono::steady_clock::now();
    const std::size_t requestsBefore = testbed.events().count(EventKind::Request);
    const double cpuBefore = cpuSeconds(child->pid());
    std::this_thread::sleep_for(window);
    const double cpuAfter = cpuSeconds(child->pid());
    const std::size_t requestsAfter = testbed.events().count(EventKind::Request);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Sent after the last reading, so shutting down and writing files cost nothing in the figures.
    // The bare reader waits for this signal too.
    child->sendSignal(SIGINT);
    const auto status = child->waitForExit(kWait);
    if (!status || !status->exited || status->code != 0) {
        std::fprintf(stderr, "%s did not end cleanly:\n%s\n", mode.name,
                     child->standardOutput().c_str());
        return false;
    }
    const auto requests = static_cast<double>(requestsAfter - requestsBefore);
    round.requestsPerSecond = requests / elapsed.count();
    // For example, 0.45 s of CPU in 3 s is 15 % of a core, and with 500 requests in that time 900
    // us each.
    round.corePercent = 100.0 * (cpuAfter - cpuBefore) / elapsed.count();
    round.cpuMicrosecondsPerRequest = requests > 0 ? (cpuAfter - cpuBefore) * 1e6 / requests : 0.0;
    return true;
}

// Takes a copy, so sorting leaves the caller's order alone. Of three values it returns the second;
// of four, the third, with no averaging.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const double window = argc > 1 ? std::atof(argv[1]) : 3.0;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    // atof and atoi give 0 for text that is not a number, so such arguments end here as well.
    if (window <= 0.0 || rounds <= 0) {
        std::fprintf(stderr, "usage: check_benchmark [window-seconds [rounds]]\n");
        return 2;
    }
    std::printf("boardcheck on the emulated board, %.1f s windows, %d rounds per mode\n", window,
                rounds);
    double readerPerRequest = 0.0;
    // The reader must stay first: its median becomes the base that the later modes are compared
    // with.
    for (const Mode& mode : {Mode{"reader alone", BARE_READER_PATH, false},
                             Mode{"boardcheck, summary", BOARDCHECK_PATH, false},
                             Mode{"boardcheck, --csv --plot", BOARDCHECK_PATH, true}}) {
        std::vector<double> rates, cores, perRequest;
        for (int i = 0; i < rounds; ++i) {
            Round round;
            // One failed round ends the whole benchmark, since a median over fewer rounds would
            // not match the heading.
            if (!measureRound(mode, std::chrono::duration<double>(window), round)) return 1;
            std::printf(
                "  %-26s round %d: %6.1f requests/s  %5.2f %% of a core  %6.1f us CPU per "
                "request\n",
                mode.name, i + 1, round.requestsPerSecond, round.corePercent,
                round.cpuMicrosecondsPerRequest);
            rates.push_back(round.requestsPerSecond);
            cores.push_back(round.corePercent);
            perRequest.push_back(round.cpuMicrosecondsPerRequest);
        }
        const double cpu = median(perRequest);
        std::printf("%-28s median: %6.1f requests/s  %5.2f %% of a core  %6.1f us CPU per request",
                    mode.name, median(rates), median(cores), cpu);
        if (readerPerRequest == 0.0) {
            readerPerRequest = cpu;
            std::printf("\n");
            continue;
        }
        // With 80 us for the reader and 100 us for boardcheck this is +25 %, which still counts as
        // met.
        const double extra =
            readerPerRequest > 0.0 ? 100.0 * (cpu - readerPerRequest) / readerPerRequest : 0.0;
        std::printf("  %+.0f %% over the reader (goal: at most +%.0f %%) %s\n", extra,
                    kGoalExtraPercent, extra <= kGoalExtraPercent ? "met" : "MISSED");
    }
    return 0;
}
