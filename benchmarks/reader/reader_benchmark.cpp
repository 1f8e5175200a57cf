// The board link against an emulated board that answers at once: the time of
// one synchronous poll, the cost of one copyLatest while the background
// reader runs, and the reader's request rate over a window of seconds from
// the emulated board's request log, next to the bound it is built to keep
// (one request per 5 ms pause plus the transfer's own time). Prints figures;
// asserts nothing.
//
//   reader_benchmark [--benchmark_...]      (Google Benchmark's options)
//
// Runs the emulated board in-process, so it needs the umockdev preload; it
// restarts itself under it when started without. Each benchmark makes its
// own testbed (one may exist at a time).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "boardemu/usb_testbed.h"
#include "kestova_usb_device.h"
#include "usb_context.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr double kPauseMs = 5.0;

// One emulated board, found and opened as the game does. Members go in
// reverse: the device, then libusb, then the testbed that answered them.
struct OpenedBoard {
    OpenedBoard() {
        if (testbed.addBoard() != boardemu::kNoDevice) context.findBoard(device);
    }
    boardemu::UsbTestbed testbed;
    UsbContext context;
    std::unique_ptr<KestovaUsbDevice> device;
};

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

void poll(benchmark::State& state) {
    OpenedBoard board;
    if (!board.device) return state.SkipWithError("the emulated board was not found");
    std::uint8_t buffer[64] = {};
    for (auto _ : state) {
        board.device->poll(buffer);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(poll)->Unit(benchmark::kMillisecond)->UseRealTime();

void copyLatestWhileReading(benchmark::State& state) {
    OpenedBoard board;
    if (!board.device || !board.device->startReader()) return state.SkipWithError("no reader");
    std::uint8_t buffer[64] = {};
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!board.device->copyLatest(buffer) && Clock::now() < deadline) std::this_thread::yield();
    std::int64_t empty = 0;
    for (auto _ : state) {
        if (!board.device->copyLatest(buffer)) ++empty;
        benchmark::DoNotOptimize(buffer);
    }
    board.device->stopReader();
    state.counters["without_record"] = static_cast<double>(empty);
}
BENCHMARK(copyLatestWhileReading);

// One run of the reader over state.range(0) seconds.
void readerRequests(benchmark::State& state) {
    OpenedBoard board;
    if (!board.device) return state.SkipWithError("the emulated board was not found");
    const double transferMs = meanPollMs(*board.device, 100);
    Clock::time_point start;
    Clock::time_point end;
    for (auto _ : state) {
        start = Clock::now();
        board.device->startReader();
        std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
        end = Clock::now();
        board.device->stopReader();
    }
    const auto times = requestTimes(board.testbed, start, end);
    std::vector<double> gapsMs;
    for (std::size_t i = 1; i < times.size(); ++i)
        gapsMs.push_back(Milliseconds(times[i] - times[i - 1]).count());
    const auto shortGaps =
        std::count_if(gapsMs.begin(), gapsMs.end(), [](double g) { return g < kPauseMs; });

    state.counters["requests_per_s"] =
        static_cast<double>(times.size()) * 1000.0 / Milliseconds(end - start).count();
    state.counters["bound_per_s"] = 1000.0 / (kPauseMs + transferMs);
    state.counters["gap_min_ms"] = percentile(gapsMs, 0.0);
    state.counters["gap_median_ms"] = percentile(gapsMs, 0.5);
    state.counters["gap_p99_ms"] = percentile(gapsMs, 0.99);
    state.counters["gap_max_ms"] = percentile(gapsMs, 1.0);
    state.counters["gaps_under_5ms"] = static_cast<double>(shortGaps);
}
BENCHMARK(readerRequests)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    boardemu::UsbTestbed::reexecUnderPreload(argv);
    if (!boardemu::UsbTestbed::inMockEnvironment()) {
        std::fputs("reader_benchmark: cannot run under the umockdev preload\n", stderr);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
