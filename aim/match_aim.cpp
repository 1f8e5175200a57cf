/*
 * Passes a reading to whichever aim model the variant holds, and pairs its raw point with a
 * smoothed one.
 */
#include "match_aim.h"

std::int32_t MatchAim::screenX(double yaw) const {
    return std::visit([yaw](const auto& model) { return model.screenX(yaw); }, model_);
}

std::int32_t MatchAim::screenY(double pitch) const {
    return std::visit([pitch](const auto& model) { return model.screenY(pitch); }, model_);
}

AimedPoints pointsOf(const MatchAim& aim, std::optional<AngleSmoothing>& smoothing, double yaw,
                     double pitch, double seconds) {
    AimedPoints points;
    points.raw = {aim.screenX(yaw), aim.screenY(pitch)};
    points.shown = points.raw;
    if (smoothing) {
        // The angles are filtered before projection, so truncation to whole pixels never feeds
        // back into the filters.
        points.shown = {aim.screenX(smoothing->yaw.filter(yaw, seconds)),
                        aim.screenY(smoothing->pitch.filter(pitch, seconds))};
    }
    return points;
}
