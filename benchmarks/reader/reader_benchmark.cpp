// How often the background reader asks a board that answers at once, from
// the emulated board's request log, next to the bound it is built to keep:
// one request per 5 ms pause plus the transfer's own time. Also the cost of
// one copyLatest while the reader runs. Prints figures; asserts nothing.
//
//   reader_benchmark [seconds]      (default 3)
//
// Runs the emulated board in-process, so it needs the umockdev preload; it
// restarts itself under it when started without.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "boardemu/usb_testbed.h"
#include "kestova_usb_device.h"
#include "usb_context.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr double kPauseMs = 5.0;

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

// Time stamps of the board's vendor requests between `from` and `to`.
std::vector<Clock::time_point> requestTimes(const boardemu::UsbTestbed& testbed,
                                            Clock::time_point from, Clock::time_point to) {
    std::vector<Clock::time_point> times;
    for (const auto& event : testbed.events().snapshot())
        if (event.kind == boardemu::EventKind::Request && event.setup.request == 123 &&
            event.time >= from && event.time < to)
            times.push_back(event.time);
    return times;
}

// Mean duration of one synchronous poll: the transfer's own time.
double meanPollMs(KestovaUsbDevice& device, int polls) {
    std::uint8_t buffer[64] = {};
    const auto start = Clock::now();
    for (int i = 0; i < polls; ++i) device.poll(buffer);
    return Milliseconds(Clock::now() - start).count() / polls;
}

// Mean duration of one copyLatest while the reader publishes.
double meanCopyNs(KestovaUsbDevice& device, int copies) {
    std::uint8_t buffer[64] = {};
    int copied = 0;
    const auto start = Clock::now();
    for (int i = 0; i < copies; ++i) copied += device.copyLatest(buffer) ? 1 : 0;
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    if (copied != copies) std::printf("  (only %d of %d copies held a record)\n", copied, copies);
    return ns / copies;
}

}  // namespace

int main(int argc, char** argv) {
    boardemu::UsbTestbed::reexecUnderPreload(argv);
    if (!boardemu::UsbTestbed::inMockEnvironment()) {
        std::fputs("reader_benchmark: cannot run under the umockdev preload\n", stderr);
        return 1;
    }
    const double seconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 3.0;

    boardemu::UsbTestbed testbed;
    if (testbed.addBoard() == boardemu::kNoDevice) {
        std::fprintf(stderr, "reader_benchmark: %s\n", testbed.error().c_str());
        return 1;
    }
    UsbContext context;
    std::unique_ptr<KestovaUsbDevice> device;
    if (!context.findBoard(device)) {
        std::fputs("reader_benchmark: the emulated board was not found\n", stderr);
        return 1;
    }

    constexpr int kPolls = 500;
    const double transferMs = meanPollMs(*device, kPolls);

    const auto readerStart = Clock::now();
    device->startReader();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto windowEnd = Clock::now();
    const double elapsedMs = Milliseconds(windowEnd - readerStart).count();
    constexpr int kCopies = 1'000'000;
    const double copyNs = meanCopyNs(*device, kCopies);
    device->stopReader();

    const auto times = requestTimes(testbed, readerStart, windowEnd);
    std::vector<double> gapsMs;
    for (std::size_t i = 1; i < times.size(); ++i)
        gapsMs.push_back(Milliseconds(times[i] - times[i - 1]).count());

    const double rate = static_cast<double>(times.size()) * 1000.0 / elapsedMs;
    const double bound = 1000.0 / (kPauseMs + transferMs);
    std::printf("Background reader, emulated board answering at once\n");
    std::printf("  synchronous transfer (poll):   %.3f ms mean over %d polls\n", transferMs, kPolls);
    std::printf("  reader requests:               %zu in %.2f s = %.1f per second\n", times.size(),
                elapsedMs / 1000.0, rate);
    std::printf("  bound, 1 per (5 ms + transfer): %.1f per second\n", bound);
    std::printf("  gap between requests:          min %.3f  median %.3f  p99 %.3f  max %.3f ms\n",
                percentile(gapsMs, 0.0), percentile(gapsMs, 0.5), percentile(gapsMs, 0.99),
                percentile(gapsMs, 1.0));
    std::printf("  gaps shorter than 5 ms:        %zu\n",
                static_cast<std::size_t>(std::count_if(gapsMs.begin(), gapsMs.end(),
                                                       [](double g) { return g < kPauseMs; })));
    std::printf("  copyLatest with reader running: %.0f ns per copy (%d copies)\n", copyNs, kCopies);
    return 0;
}
