// boardprobe against the emulated board: answers per second beside a bare
// libusb loop measured in the same run, CPU per answer and heap allocations
// per answer. Prints figures and the goals beside them; asserts nothing.
//
// Usage: probe_benchmark [window-seconds [rounds]]   (defaults: 2 and 5)
// The rates move with the machine's load; the two programs take turns and
// the medians are compared, so that both see the same conditions.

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

#include <unistd.h>

#include "boardemu/usb_testbed.h"

namespace {

using boardemu::EventKind;
using boardemu::UsbTestbed;
using namespace std::chrono_literals;

constexpr auto kWait = 20s;
constexpr std::size_t kWarmUpAnswers = 300;
constexpr std::size_t kAllocationAnswers = 1000;  // and twice as many

struct Program {
    const char* name;
    const char* path;
};

const Program kBareLoop{"bare libusb loop", PROBE_BARE_LOOP_PATH};
const Program kProbe{"boardprobe", BOARDPROBE_PATH};

// CPU time (user + system, all threads) of a running process, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return 0.0;
    }
    // Fields after the command: state is field 3; utime and stime are 14 and 15.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) {
            utime = std::stoull(field);
        } else if (number == 15) {
            stime = std::stoull(field);
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct RateFigures {
    double answersPerSecond = 0.0;
    double cpuMicrosecondsPerAnswer = 0.0;
};

bool stop(process::ChildProcess& child) {
    child.sendSignal(SIGINT);
    const auto status = child.waitForExit(kWait);
    return status && status->exited && status->code == 0;
}

bool measureRate(const Program& program, std::chrono::duration<double> window,
                 RateFigures& figures) {
    UsbTestbed testbed;
    if (testbed.addBoard() == boardemu::kNoDevice) {
        std::fprintf(stderr, "cannot add the board: %s\n", testbed.error().c_str());
        return false;
    }
    process::ChildOptions options;
    options.argv = {program.path};
    const auto child = testbed.spawn(options);
    if (child == nullptr || !child->started() ||
        !testbed.events().waitForCount(EventKind::Answer, kWarmUpAnswers, kWait)) {
        std::fprintf(stderr, "%s does not answer\n", program.name);
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::size_t answersBefore = testbed.events().count(EventKind::Answer);
    const double cpuBefore = cpuSeconds(child->pid());
    std::this_thread::sleep_for(window);
    const double cpuAfter = cpuSeconds(child->pid());
    const std::size_t answersAfter = testbed.events().count(EventKind::Answer);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!stop(*child)) {
        std::fprintf(stderr, "%s did not end cleanly\n", program.name);
        return false;
    }
    const auto answers = static_cast<double>(answersAfter - answersBefore);
    figures.answersPerSecond = answers / elapsed.count();
    figures.cpuMicrosecondsPerAnswer = answers > 0 ? (cpuAfter - cpuBefore) * 1e6 / answers : 0;
    return true;
}

struct AllocationRun {
    double submissions = 0;
    double allocations = 0;
};

// Runs the program with the counting preload until `answers` answers and
// answers how many submissions and allocations the whole run made.
bool countAllocations(const Program& program, std::size_t answers, AllocationRun& run) {
    UsbTestbed testbed;
    if (testbed.addBoard() == boardemu::kNoDevice) {
        return false;
    }
    std::string preload;
    for (const auto& entry : testbed.childEnvironment()) {
        if (entry.rfind("LD_PRELOAD=", 0) == 0) {
            preload = entry.substr(std::string("LD_PRELOAD=").size());
        }
    }
    const std::string countFile = testbed.rootDir() + "/allocations";
    // env(1) sets the preload itself, whatever the spawn adds: the counter
    // first, so that it sees every allocation.
    process::ChildOptions options;
    options.argv = {"/usr/bin/env", "LD_PRELOAD=" + std::string(ALLOC_COUNTER_PATH) + ":" + preload,
                    "ALLOC_COUNT_FILE=" + countFile, program.path};
    const auto child = testbed.spawn(options);
    if (child == nullptr || !child->started() ||
        !testbed.events().waitForCount(EventKind::Answer, answers, kWait) || !stop(*child)) {
        std::fprintf(stderr, "%s: counting run failed\n", program.name);
        return false;
    }
    std::ifstream file(countFile);
    if (!(file >> run.allocations)) {
        std::fprintf(stderr, "%s: no allocation count\n", program.name);
        return false;
    }
    run.submissions = static_cast<double>(testbed.events().count(EventKind::Request));
    return true;
}

// Allocations per answer: the difference between a run of N and one of 2N
// answers, so that start-up and teardown cancel out.
bool allocationsPerAnswer(const Program& program, double& perAnswer) {
    AllocationRun shorter;
    AllocationRun longer;
    if (!countAllocations(program, kAllocationAnswers, shorter) ||
        !countAllocations(program, 2 * kAllocationAnswers, longer)) {
        return false;
    }
    perAnswer =
        (longer.allocations - shorter.allocations) / (longer.submissions - shorter.submissions);
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const double windowSeconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::chrono::duration<double> window(windowSeconds > 0 ? windowSeconds : 2.0);

    std::printf(
        "boardprobe against the emulated board: %d rounds of %.1f s each, "
        "the bare loop and the probe taking turns\n\n",
        rounds, window.count());
    std::vector<double> rate[2];
    std::vector<double> cpu[2];
    const Program* programs[2] = {&kBareLoop, &kProbe};
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            RateFigures figures;
            if (!measureRate(*programs[which], window, figures)) {
                return 1;
            }
            rate[which].push_back(figures.answersPerSecond);
            cpu[which].push_back(figures.cpuMicrosecondsPerAnswer);
            std::printf("  round %d  %-17s %8.1f answers/s  %7.1f us CPU/answer\n", round + 1,
                        programs[which]->name, figures.answersPerSecond,
                        figures.cpuMicrosecondsPerAnswer);
        }
    }
    double allocations[2] = {0, 0};
    for (int which = 0; which < 2; ++which) {
        if (!allocationsPerAnswer(*programs[which], allocations[which])) {
            return 1;
        }
    }

    std::printf("\n%-18s %12s %16s %20s\n", "median of rounds", "answers/s", "us CPU/answer",
                "allocations/answer");
    for (int which = 0; which < 2; ++which) {
        std::printf("%-18s %12.1f %16.1f %20.2f\n", programs[which]->name, median(rate[which]),
                    median(cpu[which]), allocations[which]);
    }
    const double share = 100.0 * median(rate[1]) / median(rate[0]);
    const double added = allocations[1] - allocations[0];
    std::printf("\nrate: boardprobe at %.1f%% of the bare loop (goal: at least 95%%): %s\n", share,
                share >= 95.0 ? "met" : "NOT met");
    std::printf("allocations: boardprobe adds %.2f per answer to libusb's own (goal: none): %s\n",
                added, added < 0.05 ? "met" : "NOT met");
    return 0;
}
