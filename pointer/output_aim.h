#pragma once

#include <optional>

#include "aim_fit.h"
#include "one_euro_filter.h"
#include "pointer_output.h"
#include "pointer_state_machine.h"
#include "saved_aims.h"

// The fit as it is saved: in fractions of the output's width and height,
// so that it holds for any extent (a uinput device's axes, another screen
// size); and back into an output's units. The saved fits are kept for a
// screen of 1 x 1 (kFractionsScreen), so they go to the file as they are.
ScreenExtent screenOf(PointerExtent extent);
AimFit fitInFractions(const AimFit& fit, PointerExtent extent);
AimFit fitInUnits(const AimFit& fractions, PointerExtent extent);

// From the board's yaw and pitch to a place on the output: the fit with its
// centre reading, and, when asked, the 1-euro filter on both angles. Aimed
// away from the screen (a right angle or more from square-on, on either
// axis) the place is kAway, off every output. One thread.
class PointerAim {
public:
    static constexpr PointerPoint kAway{-1, -1};

    PointerAim(const AimFit& fitInUnits, AimCentre centre, bool smooth);

    AimedAt aim(double yaw, double pitch, double seconds);

    // Takes this reading as the middle; the scales stay.
    void recentre(double yaw, double pitch);
    AimCentre centre() const { return centre_; }
    const AimFit& fit() const { return fit_; }

    // Forgets the filter's past (after a pause, the board back).
    void resetSmoothing();

private:
    PointerPoint place(double yaw, double pitch) const;

    AimFit fit_;
    AimCentre centre_;
    std::optional<OneEuroFilter> yawFilter_;
    std::optional<OneEuroFilter> pitchFilter_;
};
