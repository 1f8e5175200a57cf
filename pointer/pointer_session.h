#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "board_record.h"
#include "fire_debounce.h"
#include "fit_saver.h"
#include "output_aim.h"
#include "pending_output.h"
#include "pointer_calibration.h"
#include "pointer_options.h"
#include "pointer_output.h"
#include "pointer_state_machine.h"
#include "saved_aims.h"

// One board driving one output: the calibration while there is no fit, then
// the pointer's moves and shots. Its lines are said as pointer_voice.h
// says. Main thread.
class PointerSession {
public:
    // `saved` may be empty (no home to keep a fit in). `follows` names the
    // board and the output for the start line ("the board at 1-2.3 through
    // XTest on :1"); empty: no start line.
    PointerSession(PointerOutput& output, std::string port, std::optional<SavedAims> saved,
                   const PointerOptions& options, const std::string& follows = {});

    // Takes one record read at `seconds` (a monotonic clock) and writes what
    // it changes, if the output takes it now; else that waits, newest kept
    // (flush). False when the output has gone (lastError names why).
    bool take(const BoardReading& reading, double seconds);

    // Writes what waits, if the output takes it now. False as above.
    bool flush();
    bool hasPending() const { return !pending_.empty(); }
    // A button pressed on the output whose release has not gone out.
    std::optional<PointerButton> heldOnOutput() const { return pending_.heldOnOutput(); }

    // The board is back after a pause: the smoothing starts afresh; in the
    // calibration the pointer goes back onto its target. False as above.
    bool resume();

    // Lets go of every held button (written when the output takes it).
    // False as above.
    bool releaseAll();

private:
    void startCalibration();
    void calibrate(const BoardReading& reading);
    void point(const BoardReading& reading, double seconds);
    void showTarget();
    void save();

    PointerOutput& output_;
    PointerExtent extent_;
    std::string port_;
    std::optional<FitSaver> saver_;  // empty: no home to keep a fit in
    bool smooth_;
    FireDebounce fire_;
    std::optional<PointerCalibration> calibration_;
    std::optional<PointerAim> aim_;
    PointerStateMachine machine_;
    PendingOutput pending_;
};
