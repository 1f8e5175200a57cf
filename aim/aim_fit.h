#pragma once

#include <cstdint>
#include <optional>
#include <span>

// The aim fitted to one player's seat in front of one screen, from the five
// calibration shots.
//
// Each axis is a tangent projection, as in AimModel, but with its own scale
// and with the point seen square-on (the foot of the perpendicular from the
// seat to the screen) free to lie away from the middle target: a player who
// sits off to one side sees the two halves of the screen under different
// angles. Angles are deltas to the centre reading, in degrees; a larger delta
// points left (up), as in AimModel.
//
// Pure value types; any thread.

struct TangentAxis {
    double pixelsPerTangent = 1.0;  // > 0: the seat's distance to the screen, in pixels
    double footAngle = 0.0;         // delta at which the screen is seen square-on
    double footPixel = 0.0;         // window pixel seen square-on

    // footPixel - pixelsPerTangent * tan(delta - footAngle).
    double pixelAt(double delta) const;
    // The inverse: the delta that points at `pixel`.
    double deltaAt(double pixel) const;
};

struct AimFit {
    TangentAxis horizontal;  // yaw to window x
    TangentAxis vertical;    // pitch to window y
};

// The size of the screen a fit's pixels belong to, in whatever units they
// are (window pixels, a pointer device's axis range).
struct ScreenExtent {
    double width = 1.0;
    double height = 1.0;
};

// A fit is tied to its screen's size only by its scales and foot pixels.
// In fractions of the screen's width (yaw) and height (pitch) it holds on a
// screen of any size that shows the same picture: these convert a fit for
// `screen` to fractions and back.
AimFit fitInFractions(const AimFit& fit, ScreenExtent screen);
AimFit fitInUnits(const AimFit& fractions, ScreenExtent screen);

// A screen that, seen square-on from its middle, would span +-halfYaw by
// +-halfPitch degrees, moved so that its middle lies (offsetYaw, offsetPitch)
// degrees away from the line square to it (positive: left, up). The window
// is `width` x `height` pixels; the delta is taken to the middle of the window.
AimFit aimFitForScreen(double halfYaw, double halfPitch, double offsetYaw, double offsetPitch,
                       double width, double height);

// One calibration shot: the centre of the target as drawn (window pixels)
// and the board's reading when fire went down.
struct CalibrationShot {
    double targetX = 0.0;
    double targetY = 0.0;
    double yaw = 0.0;
    double pitch = 0.0;
};

// A fitted seat that sees its screen more askew than this (degrees between
// the middle of the screen and the line square to it) is no seat.
inline constexpr double kLargestFootAngle = 60.0;

// Fits both axes to `shots`, shots[0] being the one at the middle target,
// whose reading the deltas are taken to. Per axis, a least-squares fit of a
// projective map of tan(delta) to pixels, which is exactly the scale, foot
// angle and foot pixel of TangentAxis. Nothing when there are fewer than
// three different angles on an axis, or the result is no plausible seat
// (scale not positive, screen seen more than kLargestFootAngle askew).
std::optional<AimFit> fitAim(std::span<const CalibrationShot> shots);

// Why a calibration shot at an edge target is not taken.
// Only what no seat can give is refused: a real seat may see the two halves
// of its screen under very different angles.
enum class Misfire {
    None,
    WrongSide,  // pointed on the other side of the centre reading
    TooClose,   // too near the centre reading to give a scale
    OffTarget,  // clearly beside the target across the axis it measures
    Disagrees,  // with the centre and the opposite target, no seat; or out of all reach
};

// How far beside its target, across the axis it measures, a shot may go
// before it is taken for a miss: 64 pixels of the game's 1280 x 720 window,
// as that same share of any screen's width (across x) and height (across y),
// so that a pointer device's 65,536 units an axis ask no steadier hand.
inline constexpr double kOffTargetShareOfWidth = 64.0 / 1280.0;
inline constexpr double kOffTargetShareOfHeight = 64.0 / 720.0;

// Judges a shot at an edge target against those taken so far (accepted[0]
// is the centre shot; all must share one axis with the window's middle), on
// a screen of `screen` in the shots' units.
Misfire judgeCalibrationShot(std::span<const CalibrationShot> accepted, const CalibrationShot& shot,
                             ScreenExtent screen);

// The fitted aim with this calibration's centre reading: yaw and pitch to
// window pixels, truncated as AimModel does, and back.
class FittedAimModel {
public:
    FittedAimModel(const AimFit& fit, double centreYaw, double centrePitch);

    std::int32_t screenX(double yaw) const;
    std::int32_t screenY(double pitch) const;
    double yawAt(double x) const;
    double pitchAt(double y) const;

    const AimFit& fit() const { return fit_; }

private:
    AimFit fit_;
    double centreYaw_;
    double centrePitch_;
};
