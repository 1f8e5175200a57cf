#include "pair_calibration.h"

#include <algorithm>

namespace {

bool neededByAnyone(std::span<const CalibrationSeat> seats, int step) {
    return std::any_of(seats.begin(), seats.end(),
                       [step](const CalibrationSeat& seat) { return needsTarget(seat, step); });
}

}  // namespace

bool needsTarget(const CalibrationSeat& seat, int step) {
    if (!seat.present) return false;
    if (!seat.taken[0]) return step == 0;
    return step > 0 && seat.player && !seat.fitKept && !seat.taken[static_cast<std::size_t>(step)];
}

bool pairStepDone(std::span<const CalibrationSeat> seats, int step, bool fittedAim) {
    bool anyone = false;
    for (const CalibrationSeat& seat : seats) {
        if (!seat.present || (step > 0 && !seat.player)) continue;
        anyone = true;
        if (!fittedAim && !seat.shot) return false;
    }
    // With the fitted aim a target is done once nobody there needs it: every
    // shot at it was taken (or began the seat again), and a seat back from
    // away is asked for it later.
    return anyone && (!fittedAim || !neededByAnyone(seats, step));
}

int pairNextStep(std::span<const CalibrationSeat> seats, int step, bool fittedAim) {
    if (!fittedAim) return step < kPairPromptStep ? step + 1 : kPairPromptStep;
    if (std::any_of(seats.begin(), seats.end(),
                    [](const CalibrationSeat& seat) { return seat.beganAgain; }) &&
        neededByAnyone(seats, 0))
        return 0;
    for (int next = step + 1; next < kPairCalibrationTargets; ++next)
        if (neededByAnyone(seats, next)) return next;
    for (int next = 0; next <= std::min(step, kPairCalibrationTargets - 1); ++next)
        if (neededByAnyone(seats, next)) return next;
    return kPairPromptStep;
}
