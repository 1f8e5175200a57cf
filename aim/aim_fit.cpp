#include "aim_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "aim_model.h"

namespace {

// Edge shots nearer the centre reading than this give no usable scale.
constexpr double kNearestEdgeAngle = 1.0;
// No point of the screen lies a right angle or more from where it is seen
// square-on, and that lies at most kLargestFootAngle from the middle.
constexpr double kFarthestEdgeAngle = 90.0 + kLargestFootAngle;
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

struct AxisSample {
    double delta;
    double pixel;
};

// Solves a 3 x 3 system by elimination with partial pivoting; nothing when
// it is (nearly) singular.
std::optional<std::array<double, 3>> solve(std::array<std::array<double, 4>, 3> m) {
    double largest = 0.0;
    for (const auto& row : m)
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(row[c]));
    if (largest == 0.0) return std::nullopt;
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row)
            if (std::abs(m[row][col]) > std::abs(m[pivot][col])) pivot = row;
        if (std::abs(m[pivot][col]) <= largest * 1e-12) return std::nullopt;
        std::swap(m[col], m[pivot]);
        for (int row = 0; row < 3; ++row) {
            if (row == col) continue;
            const double factor = m[row][col] / m[col][col];
            for (int c = col; c < 4; ++c) m[row][c] -= factor * m[col][c];
        }
    }
    return std::array<double, 3>{m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
}

// pixel = (a t + b) / (c t + 1) with t = tan(delta), fitted by linear least
// squares on pixel = a t + b - c t pixel; then turned into the seat's terms.
std::optional<TangentAxis> fitAxis(const std::vector<AxisSample>& samples) {
    std::array<std::array<double, 4>, 3> normal{};
    for (const AxisSample& sample : samples) {
        const double t = std::tan(radians(sample.delta));
        const std::array<double, 3> row{t, 1.0, -t * sample.pixel};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) normal[i][j] += row[i] * row[j];
            normal[i][3] += row[i] * sample.pixel;
        }
    }
    const std::optional<std::array<double, 3>> abc = solve(normal);
    if (!abc) return std::nullopt;
    const auto [a, b, c] = *abc;
    // (a t + b) / (c t + 1) = f - s (t - c) / (1 + c t) with
    // f = (a c + b) / (1 + c^2) and s = (b c - a) / (1 + c^2).
    TangentAxis axis;
    axis.footAngle = degrees(std::atan(c));
    axis.footPixel = (a * c + b) / (1.0 + c * c);
    axis.pixelsPerTangent = (b * c - a) / (1.0 + c * c);
    if (!std::isfinite(axis.pixelsPerTangent) || !std::isfinite(axis.footPixel) ||
        axis.pixelsPerTangent <= 0.0 || std::abs(axis.footAngle) > kLargestFootAngle) {
        return std::nullopt;
    }
    return axis;
}

// Fewer than three different angles leave the projective map open.
bool hasThreeAngles(const std::vector<AxisSample>& samples) {
    std::vector<double> seen;
    for (const AxisSample& sample : samples) {
        const bool known = std::any_of(seen.begin(), seen.end(), [&](double angle) {
            return std::abs(angle - sample.delta) < 1e-6;
        });
        if (!known) seen.push_back(sample.delta);
    }
    return seen.size() >= 3;
}

}  // namespace

double TangentAxis::pixelAt(double delta) const {
    return footPixel - pixelsPerTangent * std::tan(radians(delta - footAngle));
}

double TangentAxis::deltaAt(double pixel) const {
    return footAngle + degrees(std::atan((footPixel - pixel) / pixelsPerTangent));
}

AimFit aimFitForScreen(double halfYaw, double halfPitch, double offsetYaw, double offsetPitch,
                       double width, double height) {
    const auto axis = [](double half, double offset, double pixels) {
        TangentAxis result;
        result.pixelsPerTangent = (pixels / 2.0) / std::tan(radians(half));
        // The middle (delta 0) lies `offset` from square-on, so square-on
        // lies at delta -offset, on the other side of the middle.
        result.footAngle = -offset;
        result.footPixel = pixels / 2.0 + result.pixelsPerTangent * std::tan(radians(offset));
        return result;
    };
    return AimFit{axis(halfYaw, offsetYaw, width), axis(halfPitch, offsetPitch, height)};
}

std::optional<AimFit> fitAim(std::span<const CalibrationShot> shots) {
    if (shots.empty()) return std::nullopt;
    const CalibrationShot& centre = shots.front();
    std::vector<AxisSample> horizontal;
    std::vector<AxisSample> vertical;
    for (const CalibrationShot& shot : shots) {
        horizontal.push_back({shot.yaw - centre.yaw, shot.targetX});
        vertical.push_back({shot.pitch - centre.pitch, shot.targetY});
    }
    if (!hasThreeAngles(horizontal) || !hasThreeAngles(vertical)) return std::nullopt;
    const std::optional<TangentAxis> x = fitAxis(horizontal);
    const std::optional<TangentAxis> y = fitAxis(vertical);
    if (!x || !y) return std::nullopt;
    return AimFit{*x, *y};
}

Misfire judgeCalibrationShot(std::span<const CalibrationShot> accepted, const CalibrationShot& shot,
                             ScreenExtent screen) {
    const CalibrationShot& centre = accepted.front();
    const auto onHorizontal = [&centre](const CalibrationShot& s) {
        return std::abs(s.targetX - centre.targetX) >= std::abs(s.targetY - centre.targetY);
    };
    const bool horizontal = onHorizontal(shot);
    // A shot's delta and target pixel on the axis `alongX` measures.
    const auto sample = [&centre](const CalibrationShot& s, bool alongX) {
        return alongX ? AxisSample{s.yaw - centre.yaw, s.targetX}
                      : AxisSample{s.pitch - centre.pitch, s.targetY};
    };
    const AxisSample along = sample(shot, horizontal);
    const double offset = along.pixel - (horizontal ? centre.targetX : centre.targetY);

    // A larger angle points left (up): its pixel offset has the other sign.
    if (offset * along.delta > 0.0) return Misfire::WrongSide;
    if (std::abs(along.delta) < kNearestEdgeAngle) return Misfire::TooClose;
    if (std::abs(along.delta) > kFarthestEdgeAngle) return Misfire::Disagrees;

    // The shots taken on each axis, the centre first.
    std::vector<AxisSample> sameAxis{sample(centre, horizontal)};
    std::vector<AxisSample> otherAxis{sample(centre, !horizontal)};
    for (const CalibrationShot& earlier : accepted.subspan(1)) {
        if (onHorizontal(earlier) == horizontal) {
            sameAxis.push_back(sample(earlier, horizontal));
        } else {
            otherAxis.push_back(sample(earlier, !horizontal));
        }
    }

    // Across its axis the target lies on the window's middle line. Once the
    // other axis is fitted, it says where the shot went; before, the shot's
    // own pixels per degree stand in for that axis'.
    const AxisSample across = sample(shot, !horizontal);
    const double middle = horizontal ? centre.targetY : centre.targetX;
    double beside = std::abs(across.delta) * std::abs(offset) / std::abs(along.delta);
    if (otherAxis.size() >= 3) {
        if (const std::optional<TangentAxis> fitted = fitAxis(otherAxis))
            beside = std::abs(fitted->pixelAt(across.delta) - middle);
    }
    // Across a horizontal shot's axis lies the screen's height, and so on.
    const double limit = horizontal ? kOffTargetShareOfHeight * screen.height
                                    : kOffTargetShareOfWidth * screen.width;
    if (beside > limit) return Misfire::OffTarget;

    // With the centre and the opposite target, this one fixes the axis: no
    // seat in front of the screen gives these three, whatever its distance
    // or offset, when the exact fit through them is no seat.
    if (sameAxis.size() >= 2) {
        sameAxis.push_back(along);
        if (!fitAxis(sameAxis)) return Misfire::Disagrees;
    }
    return Misfire::None;
}

FittedAimModel::FittedAimModel(const AimFit& fit, double centreYaw, double centrePitch)
    : fit_(fit), centreYaw_(centreYaw), centrePitch_(centrePitch) {}

std::int32_t FittedAimModel::screenX(double yaw) const {
    return truncateToInt32(fit_.horizontal.pixelAt(yaw - centreYaw_));
}

std::int32_t FittedAimModel::screenY(double pitch) const {
    return truncateToInt32(fit_.vertical.pixelAt(pitch - centrePitch_));
}

double FittedAimModel::yawAt(double x) const { return centreYaw_ + fit_.horizontal.deltaAt(x); }

double FittedAimModel::pitchAt(double y) const { return centrePitch_ + fit_.vertical.deltaAt(y); }

namespace {

TangentAxis scaledAxis(TangentAxis axis, double by) {
    axis.pixelsPerTangent *= by;
    axis.footPixel *= by;
    return axis;
}

}  // namespace

AimFit fitInFractions(const AimFit& fit, ScreenExtent screen) {
    return AimFit{scaledAxis(fit.horizontal, 1.0 / screen.width),
                  scaledAxis(fit.vertical, 1.0 / screen.height)};
}

AimFit fitInUnits(const AimFit& fractions, ScreenExtent screen) {
    return AimFit{scaledAxis(fractions.horizontal, screen.width),
                  scaledAxis(fractions.vertical, screen.height)};
}
