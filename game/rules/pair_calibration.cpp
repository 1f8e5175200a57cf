#include "pair_calibration.h"

#include <algorithm>

bool pairStepDone(std::span<const CalibrationSeat> seats, int step) {
    bool anyone = false;
    for (const CalibrationSeat& seat : seats) {
        if (!seat.present || (step > 0 && !seat.player)) continue;
        if (!seat.shot) return false;
        anyone = true;
    }
    return anyone;
}

int pairNextStep(std::span<const CalibrationSeat> seats, int step, bool fittedAim) {
    if (fittedAim && std::any_of(seats.begin(), seats.end(),
                                 [](const CalibrationSeat& seat) { return seat.beginsAgain; }))
        return 0;
    if (fittedAim && step == 0 &&
        std::all_of(seats.begin(), seats.end(),
                    [](const CalibrationSeat& seat) { return seat.fitKept; }))
        return kPairPromptStep;
    return step + 1;
}
