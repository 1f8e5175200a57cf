#pragma once

#include <string>
#include <vector>

#include "aim_fit.h"
#include "board_record.h"
#include "calibration_rule.h"
#include "pointer_output.h"
#include "pointer_state_machine.h"
#include "saved_aims.h"

// The calibration without a window: the pointer itself is the target. It
// stands at the middle, then near the top, bottom, left and right edges; at
// each the player aims at it and fires. The shots follow the calibration
// rule the game follows too (calibration_rule.h): a misfire is refused and
// that point asked again, four refused in a row take the middle anew, five
// shots that give no seat start it over. Here: the points, their names, and
// fire's edge (each point waits for fire to be released first). Pure; one
// thread.
class PointerCalibration {
public:
    static constexpr int kPoints = kCalibrationTargets;

    explicit PointerCalibration(PointerExtent extent);

    enum class Event {
        Waiting,      // nothing taken
        Taken,        // the shot at the point was taken; on to the next
        Refused,      // a misfire: `misfire()` says which; the same point again
        CentreAgain,  // refused four times in a row: the middle may be off, from it again
        NoFit,        // all five taken, but they fit no seat: from the middle again
        Done,         // `fit()` and `centre()` hold the result
    };
    Event next(const BoardReading& reading);

    int point() const { return point_; }  // 0 (the middle) .. 4
    PointerPoint target() const;          // where the pointer stands for it
    const char* pointName() const;        // "the middle", "near the top edge", ...
    Misfire misfire() const { return round_.misfire; }

    const AimFit& fit() const { return *round_.fit; }  // in the output's units; once Done
    AimCentre centre() const;

private:
    PointerExtent extent_;
    int point_ = 0;
    bool armed_ = false;  // fire was seen released since the last shot
    CalibrationRound round_;
};

// The reason a misfire is refused, for the console.
const char* misfireReason(Misfire misfire);
