// Figures of the crosshair's smoothing (gallery --smooth, the 1-euro filter
// with the game's default parameters) on a noisy emulated board, read the
// game's way: one synchronous poll per 60 Hz frame through the real libusb,
// the record parsed by the board library, yaw filtered as the game does.
//
//  - jitter at rest: the standard deviation of yaw with the board still, raw
//    and smoothed, in degrees and in pixels of the fixed seat and of a
//    player whose screen spans +-22 degrees;
//  - lag during a steady turn (the emulated board's drift): how far the
//    smoothed yaw runs behind the raw one, in milliseconds, for turns from
//    slow to fast. Goal printed beside: under one frame (16.7 ms) for a fast
//    turn (100 degrees a second crosses the fixed seat's window in a quarter
//    of a second).
//
// Prints figures and asserts nothing.
//   aim_smoothing_bench [--quick] [--noise DEG]   (default noise 0.05)
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "aim_fit.h"
#include "aim_model.h"
#include "board_record.h"
#include "boardemu/usb_testbed.h"
#include "kestova_usb_device.h"
#include "one_euro_filter.h"
#include "usb_context.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct Sample {
    double raw;
    double smoothed;
};

// One frame's poll, at 60 Hz, for `seconds`; the first half second is left
// out, while the filter settles.
std::vector<Sample> sampleYaw(KestovaUsbDevice& board, OneEuroFilter& filter, double seconds) {
    std::vector<Sample> samples;
    std::array<std::uint8_t, 64> buffer{};
    const auto start = Clock::now();
    const int frames = static_cast<int>(seconds / kFrameSeconds);
    for (int frame = 0; frame < frames; ++frame) {
        std::this_thread::sleep_until(start +
                                      std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(frame * kFrameSeconds)));
        board.poll(buffer.data());
        BoardReading reading;
        if (!parseBoardRecord(buffer, reading)) continue;
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        const double smoothed = filter.filter(reading.yaw, now);
        if (now >= 0.5) samples.push_back({reading.yaw, smoothed});
    }
    return samples;
}

double deviation(const std::vector<Sample>& samples, double Sample::*field) {
    double sum = 0.0;
    for (const Sample& s : samples) sum += s.*field;
    const double mean = sum / static_cast<double>(samples.size());
    double squares = 0.0;
    for (const Sample& s : samples) squares += (s.*field - mean) * (s.*field - mean);
    return std::sqrt(squares / static_cast<double>(samples.size()));
}

// Pixels per degree near the middle of the window.
double pixelsPerDegree(double pixelsPerTangent) {
    return pixelsPerTangent * std::numbers::pi / 180.0;
}

}  // namespace

int main(int argc, char** argv) {
    boardemu::UsbTestbed::reexecUnderPreload(argv);
    double phaseSeconds = 3.0;
    double noise = 0.05;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            phaseSeconds = 1.0;
        } else if (std::strcmp(argv[i], "--noise") == 0 && i + 1 < argc) {
            noise = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: aim_smoothing_bench [--quick] [--noise DEG]\n");
            return 2;
        }
    }

    boardemu::UsbTestbed testbed;
    const boardemu::DeviceId boardId = testbed.addBoard();
    {
        UsbContext usb;
        std::unique_ptr<KestovaUsbDevice> board;
        if (boardId == boardemu::kNoDevice || !usb.findBoard(board)) {
            std::fprintf(stderr, "aim_smoothing_bench: no emulated board\n");
            return 1;
        }
        const auto makeFilter = [] {
            return OneEuroFilter(kAimSmoothingMinCutoff, kAimSmoothingBeta);
        };
        std::printf(
            "smoothing: 1-euro filter, min cut-off %.2f Hz, beta %.3f; board noise %.3f degrees, "
            "polled at 60 Hz\n\n",
            kAimSmoothingMinCutoff, kAimSmoothingBeta, noise);

        testbed.updateFaults(boardId, [&](boardemu::Faults& f) { f.noise = {noise, noise, 0.0}; });
        OneEuroFilter rest = makeFilter();
        const std::vector<Sample> still = sampleYaw(*board, rest, phaseSeconds + 0.5);
        const double fixedSeat = pixelsPerDegree(kViewDistance / (kPhysicalWidth / 2.0) * 640.0);
        const double wideScreen = pixelsPerDegree(
            aimFitForScreen(22.0, 13.0, 0.0, 0.0, 1280, 720).horizontal.pixelsPerTangent);
        const double rawJitter = deviation(still, &Sample::raw);
        const double smoothJitter = deviation(still, &Sample::smoothed);
        std::printf("jitter at rest (standard deviation of yaw, %zu frames):\n", still.size());
        std::printf("  raw      %.4f deg = %5.2f px fixed seat, %5.2f px +-22 deg screen\n",
                    rawJitter, rawJitter * fixedSeat, rawJitter * wideScreen);
        std::printf(
            "  smoothed %.4f deg = %5.2f px fixed seat, %5.2f px +-22 deg screen  (%.0f %% of "
            "raw)\n\n",
            smoothJitter, smoothJitter * fixedSeat, smoothJitter * wideScreen,
            100.0 * smoothJitter / rawJitter);

        std::printf("lag of the smoothed yaw behind the raw one during a steady turn:\n");
        for (double degreesPerSecond : {10.0, 30.0, 100.0, 300.0}) {
            testbed.updateFaults(boardId, [&](boardemu::Faults& f) {
                f.drift = {degreesPerSecond * 60.0, 0.0, 0.0};
            });
            OneEuroFilter turning = makeFilter();
            const std::vector<Sample> turn =
                sampleYaw(*board, turning, std::min(phaseSeconds, 2.5) + 0.5);
            double behind = 0.0;
            for (const Sample& s : turn) behind += s.raw - s.smoothed;
            const double lagMs =
                1000.0 * behind / static_cast<double>(turn.size()) / degreesPerSecond;
            const bool fast = degreesPerSecond >= 100.0;
            std::printf("  %5.0f deg/s: %6.1f ms%s\n", degreesPerSecond, lagMs,
                        fast ? (lagMs < 1000.0 * kFrameSeconds ? "  (goal under 16.7 ms: met)"
                                                               : "  (goal under 16.7 ms: NOT met)")
                             : "");
        }
        testbed.updateFaults(boardId, [](boardemu::Faults& f) { f.drift = {}; });
    }
    return 0;
}
