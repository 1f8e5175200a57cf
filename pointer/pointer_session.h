#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "board_record.h"
#include "fire_debounce.h"
#include "output_aim.h"
#include "pointer_calibration.h"
#include "pointer_options.h"
#include "pointer_output.h"
#include "pointer_state_machine.h"
#include "saved_aims.h"

// One board driving one output: the calibration while there is no fit, then
// the pointer's moves and shots. Console lines go to standard output. Main
// thread.
class PointerSession {
public:
    // `saved` may be empty (no home to keep a fit in).
    PointerSession(PointerOutput& output, std::string port, std::optional<SavedAims> saved,
                   const PointerOptions& options);

    // Takes one record read at `seconds` (a monotonic clock). False when the
    // output has gone (lastError names why).
    bool take(const BoardReading& reading, double seconds);

    // The board is back after a pause: the smoothing starts afresh.
    void resume();

    // Lets go of every held button and ends the record. False as above.
    bool releaseAll();

private:
    bool startCalibration();
    bool calibrate(const BoardReading& reading);
    bool point(const BoardReading& reading, double seconds);
    bool apply(const PointerStep& step);
    bool showTarget();
    void save();

    PointerOutput& output_;
    PointerExtent extent_;
    std::string port_;
    std::optional<SavedAims> saved_;
    bool smooth_;
    FireDebounce fire_;
    std::optional<PointerCalibration> calibration_;
    std::optional<PointerAim> aim_;
    PointerStateMachine machine_;
};
