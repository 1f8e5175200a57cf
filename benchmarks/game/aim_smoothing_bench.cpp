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
//    of a second);
//  - a flick: after an instant 3 degree step of yaw (no noise), how far the
//    smoothed yaw is from its new place 50 ms later, in pixels of the fixed
//    seat, and how long it takes to come within 3 px and 1 px; polled at
//    60 Hz as the game does, and at the board's own pace (as fast as it
//    answers, as boardpointer reads it). Goal printed beside: within 1 px
//    at 50 ms, with the jitter at rest at most 0.5 px.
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
#include <optional>
#include <thread>
#include <vector>

#include "aim_fit.h"
#include "aim_model.h"
#include "board_record.h"
#include "boardemu/record.h"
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

struct Flick {
    double pixelsAt50ms = 0.0;
    double msWithin3px = -1.0;  // -1: not within the second watched
    double msWithin1px = -1.0;
};

// An instant step of `degrees` of yaw from rest, watched for a second and
// polled every `interval` (0: as fast as the board answers).
Flick flick(boardemu::UsbTestbed& testbed, boardemu::DeviceId id, KestovaUsbDevice& board,
            OneEuroFilter& filter, double degrees, double interval, double pixelsPerDegree) {
    std::array<std::uint8_t, 64> buffer{};
    testbed.setRecord(id, boardemu::RecordFields{0.0, 0.0, 0.0, false, false});
    const auto start = Clock::now();
    const auto secondsSince = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    Flick result;
    std::optional<Clock::time_point> stepped;
    bool within3 = false;
    for (int poll = 0;; ++poll) {
        if (interval > 0.0) {
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(poll * interval)));
        }
        const double now = secondsSince(start);
        if (!stepped && now >= 0.5) {
            testbed.setRecord(id, boardemu::RecordFields{degrees, 0.0, 0.0, false, false});
            stepped = Clock::now();
        }
        board.poll(buffer.data());
        BoardReading reading;
        if (!parseBoardRecord(buffer, reading)) continue;
        const double smoothed = filter.filter(reading.yaw, secondsSince(start));
        if (!stepped || reading.yaw != degrees) continue;
        const double ms = 1000.0 * secondsSince(*stepped);
        const double pixels = std::abs(degrees - smoothed) * pixelsPerDegree;
        if (result.pixelsAt50ms == 0.0 && ms >= 50.0) result.pixelsAt50ms = pixels;
        if (!within3 && pixels <= 3.0) result.msWithin3px = ms, within3 = true;
        if (result.msWithin1px < 0.0 && pixels <= 1.0) result.msWithin1px = ms;
        if ((ms >= 50.0 && result.msWithin1px >= 0.0) || ms > 1000.0) break;
    }
    return result;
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
            return OneEuroFilter(kAimSmoothingMinCutoff, kAimSmoothingBeta,
                                 kAimSmoothingSpeedCutoff);
        };
        std::printf(
            "smoothing: 1-euro filter, min cut-off %.2f Hz, beta %.3f, speed cut-off %.2f Hz; "
            "board noise %.3f degrees, polled at 60 Hz\n\n",
            kAimSmoothingMinCutoff, kAimSmoothingBeta, kAimSmoothingSpeedCutoff, noise);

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
        testbed.updateFaults(boardId, [](boardemu::Faults& f) {
            f.drift = {};
            f.noise = {};
        });

        std::printf("\nafter an instant 3 degree step (no noise), fixed seat:\n");
        for (const double interval : {kFrameSeconds, 0.0}) {
            OneEuroFilter flicked = makeFilter();
            const Flick f = flick(testbed, boardId, *board, flicked, 3.0, interval, fixedSeat);
            const auto when = [](double ms) {
                static char text[2][32];
                static int which = 0;
                which ^= 1;
                if (ms < 0.0) return "over 1000 ms";
                std::snprintf(text[which], sizeof text[which], "%.0f ms", ms);
                return static_cast<const char*>(text[which]);
            };
            std::printf(
                "  %-22s %5.2f px off at 50 ms, within 3 px after %s, within 1 px after %s"
                "  (goal: within 1 px at 50 ms and jitter at most 0.5 px: %s)\n",
                interval > 0.0 ? "polled at 60 Hz:" : "at the board's pace:", f.pixelsAt50ms,
                when(f.msWithin3px), when(f.msWithin1px),
                f.pixelsAt50ms <= 1.0 && smoothJitter * fixedSeat <= 0.5 ? "met" : "NOT met");
        }
    }
    return 0;
}
