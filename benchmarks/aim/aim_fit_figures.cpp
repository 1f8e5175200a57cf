// Figures of the fitted aim: how far from where a player points the game
// puts the crosshair, for the game's fixed seat and for the fitted aim, at
// the five calibration targets and the window's corners. The player's
// readings come in hundredths of a degree, as the board reports them; a
// shaky hand adds noise to the calibration shots. Beside the fit the game
// uses (scale, foot angle and foot pixel per axis) stands a plain least
// squares fit of scale and pixel offset, to show what the foot angle buys.
//
//   aim_fit_figures [half-yaw half-pitch offset-yaw offset-pitch]   (default 22 13 4 0)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "aim_fit.h"
#include "aim_model.h"

namespace {

struct Seat {
    double halfYaw = 22.0, halfPitch = 13.0, offsetYaw = 4.0, offsetPitch = 0.0;
};

struct Pixel {
    const char* name;
    double x, y;
};

const Pixel kTargets[] = {{"middle", 640, 360},
                          {"top", 640, 64},
                          {"bottom", 640, 656},
                          {"left", 64, 360},
                          {"right", 1216, 360}};
const Pixel kCorners[] = {{"top left", 0, 0},
                          {"top right", 1279, 0},
                          {"bottom left", 0, 719},
                          {"bottom right", 1279, 719}};

constexpr double kCentreYaw = 12.34;
constexpr double kCentrePitch = -5.67;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double hundredths(double angle) { return std::round(angle * 100.0) / 100.0; }

double turnTo(double pixel, double pixels, double half, double offset) {
    const double fromMiddle = (pixels / 2.0 - pixel) / (pixels / 2.0);
    return degrees(std::atan(std::tan(radians(offset)) + fromMiddle * std::tan(radians(half)))) -
           offset;
}

// The board's reading while the player points at (x, y).
void reading(const Seat& seat, double x, double y, double& yaw, double& pitch) {
    yaw = hundredths(kCentreYaw + turnTo(x, 1280.0, seat.halfYaw, seat.offsetYaw));
    pitch = hundredths(kCentrePitch + turnTo(y, 720.0, seat.halfPitch, seat.offsetPitch));
}

// Pixel = a + b tan(delta) per axis, least squares over the five shots.
struct LinearAxis {
    double a = 0.0, b = 0.0;
    double at(double delta) const { return a + b * std::tan(radians(delta)); }
};
LinearAxis fitLinear(const std::vector<std::pair<double, double>>& samples) {
    double n = 0, st = 0, stt = 0, sp = 0, stp = 0;
    for (const auto& [delta, pixel] : samples) {
        const double t = std::tan(radians(delta));
        n += 1, st += t, stt += t * t, sp += pixel, stp += t * pixel;
    }
    const double b = (n * stp - st * sp) / (n * stt - st * st);
    return LinearAxis{(sp - b * st) / n, b};
}

std::vector<CalibrationShot> calibrate(const Seat& seat, double shake, std::mt19937& random) {
    std::normal_distribution<double> noise(0.0, shake > 0.0 ? shake : 1.0);
    std::vector<CalibrationShot> shots;
    for (const Pixel& target : kTargets) {
        CalibrationShot shot{target.x, target.y, 0.0, 0.0};
        reading(seat, target.x, target.y, shot.yaw, shot.pitch);
        if (shake > 0.0) {
            shot.yaw = hundredths(shot.yaw + noise(random));
            shot.pitch = hundredths(shot.pitch + noise(random));
        }
        shots.push_back(shot);
    }
    return shots;
}

void printTable(const Seat& seat, const char* title, const Pixel* pixels, std::size_t count) {
    const AimModel fixed(kViewDistance, kPhysicalWidth, kPhysicalHeight, kCentreYaw, kCentrePitch,
                         1280.0, 720.0);
    std::mt19937 random(1);
    const std::vector<CalibrationShot> shots = calibrate(seat, 0.0, random);
    const FittedAimModel fitted(*fitAim(shots), shots[0].yaw, shots[0].pitch);
    std::printf("%s: pixel error (distance from the pointed pixel)\n", title);
    std::printf("  %-13s %12s %12s\n", "", "fixed seat", "fitted");
    for (std::size_t i = 0; i < count; ++i) {
        double yaw = 0, pitch = 0;
        reading(seat, pixels[i].x, pixels[i].y, yaw, pitch);
        const double fixedError =
            std::hypot(fixed.screenX(yaw) - pixels[i].x, fixed.screenY(pitch) - pixels[i].y);
        const double fittedError =
            std::hypot(fitted.screenX(yaw) - pixels[i].x, fitted.screenY(pitch) - pixels[i].y);
        std::printf("  %-13s %12.1f %12.1f\n", pixels[i].name, fixedError, fittedError);
    }
}

// Largest error over the window (every 8th pixel), mean over 200 shaky calibrations.
void printShaky(const Seat& seat, double shake) {
    std::mt19937 random(11);
    double projectiveSum = 0, linearSum = 0, projectiveWorst = 0, linearWorst = 0;
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<CalibrationShot> shots = calibrate(seat, shake, random);
        const std::optional<AimFit> fit = fitAim(shots);
        if (!fit) continue;
        std::vector<std::pair<double, double>> xs, ys;
        for (const CalibrationShot& shot : shots) {
            xs.emplace_back(shot.yaw - shots[0].yaw, shot.targetX);
            ys.emplace_back(shot.pitch - shots[0].pitch, shot.targetY);
        }
        const LinearAxis lx = fitLinear(xs), ly = fitLinear(ys);
        double projective = 0, linear = 0;
        for (int x = 0; x < 1280; x += 8)
            for (int y = 0; y < 720; y += 8) {
                double yaw = 0, pitch = 0;
                reading(seat, x, y, yaw, pitch);
                const double dYaw = yaw - shots[0].yaw, dPitch = pitch - shots[0].pitch;
                projective = std::max(projective, std::hypot(fit->horizontal.pixelAt(dYaw) - x,
                                                             fit->vertical.pixelAt(dPitch) - y));
                linear = std::max(linear, std::hypot(lx.at(dYaw) - x, ly.at(dPitch) - y));
            }
        projectiveSum += projective, linearSum += linear;
        projectiveWorst = std::max(projectiveWorst, projective);
        linearWorst = std::max(linearWorst, linear);
    }
    std::printf(
        "  shake %.2f deg: largest error over the window, mean %.1f / worst %.1f px "
        "(scale and pixel offset only: mean %.1f / worst %.1f px)\n",
        shake, projectiveSum / rounds, projectiveWorst, linearSum / rounds, linearWorst);
}

}  // namespace

int main(int argc, char** argv) {
    Seat seat;
    if (argc == 5) {
        seat = Seat{std::atof(argv[1]), std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4])};
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [half-yaw half-pitch offset-yaw offset-pitch]\n", argv[0]);
        return 2;
    }
    std::printf(
        "player's screen: +-%.1f x +-%.1f degrees, middle %.1f, %.1f degrees off square-on\n\n",
        seat.halfYaw, seat.halfPitch, seat.offsetYaw, seat.offsetPitch);
    printTable(seat, "calibration targets", kTargets, std::size(kTargets));
    printTable(seat, "window corners", kCorners, std::size(kCorners));
    std::printf("\nfitted aim from shaky calibration shots (200 calibrations each):\n");
    for (double shake : {0.0, 0.05, 0.1, 0.2}) printShaky(seat, shake);
    return 0;
}
