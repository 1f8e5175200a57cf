#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "aim_fit.h"
#include "aim_model.h"
#include "one_euro_filter.h"

// The aim of one match: the fixed seat's AimModel or the player's own fit,
// behind one type, so that it is chosen once, when the match starts, and not
// on every frame. Plain value type; any thread.
class MatchAim {
public:
    explicit MatchAim(const AimModel& fixedSeat) : model_(fixedSeat) {}
    explicit MatchAim(const FittedAimModel& fitted) : model_(fitted) {}

    std::int32_t screenX(double yaw) const;
    std::int32_t screenY(double pitch) const;

private:
    std::variant<AimModel, FittedAimModel> model_;
};

// Smoothing of yaw and pitch for the crosshair (when asked for).
struct AngleSmoothing {
    OneEuroFilter yaw;
    OneEuroFilter pitch;
    void reset() {
        yaw.reset();
        pitch.reset();
    }
};

struct AimedPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const AimedPoint&) const = default;
};

// Where a reading points, twice: `raw` from the angles as read, which is
// where a shot is judged, and `shown` from the smoothed angles (the raw
// point again without smoothing), which is where the crosshair is drawn.
struct AimedPoints {
    AimedPoint raw;
    AimedPoint shown;
};

// The points of a reading taken at `seconds` (any monotonic clock); the
// filters, when there are any, take the reading whether or not it is a shot.
AimedPoints pointsOf(const MatchAim& aim, std::optional<AngleSmoothing>& smoothing, double yaw,
                     double pitch, double seconds);
