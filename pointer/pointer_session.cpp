/*
 * Runs one board against one output, first calibrating when no usable fit was saved, then
 * pointing. Each reading goes through take(): fire is settled, the reading goes to the calibration
 * or to the aim and state machine, and the resulting moves and edges collect in pending_ until
 * flush() writes them. The constructor leaves either aim_ or calibration_ set, and finishing the
 * calibration swaps one for the other. Fits are saved as fractions of the extent and used in the
 * output's units.
 */
#include "pointer_session.h"

#include "desktop_notice.h"
#include "pointer_voice.h"

#include <utility>

PointerSession::PointerSession(PointerOutput& output, std::string port,
                               std::optional<SavedAims> saved, const PointerOptions& options,
                               const std::string& follows)
    : output_(output),
      extent_(output.extent()),
      port_(std::move(port)),
      smooth_(options.smooth),
      machine_(extent_) {
    // A fit for a part of the screen holds for that part only: no other
    // board's or area's stands in for it.
    const bool ownFitOnly = options.area || options.aspect || !options.output.empty();
    // Asking to calibrate skips the saved fit but not the saver below, so the new result still
    // replaces it.
    if (!options.calibrate && saved && (!ownFitOnly || saved->holds(port_))) {
        std::string problem;
        const std::optional<AimFit> fit = saved->load(port_, problem);
        if (!problem.empty()) say("%s", problem.c_str());
        const std::optional<AimCentre> centre = saved->loadCentre(port_);
        // A fit without its centre reading is no use, so if either is missing the session
        // calibrates.
        if (fit && centre) aim_.emplace(fitInUnits(*fit, extent_), *centre, smooth_);
    }
    if (saved) saver_.emplace(std::move(*saved));
    if (!follows.empty())
        say("following %s, %s.", follows.c_str(),
            aim_ ? "with its saved fit" : "calibrating first");
    // This only queues the first target; it reaches the output with the next flush.
    if (!aim_) startCalibration();
}

bool PointerSession::take(const BoardReading& reading, double seconds) {
    // A bouncing contact would click twice, or take the next calibration
    // point's shot with this one's aim.
    BoardReading settled = reading;
    settled.firePressed = fire_.settle(reading.firePressed, seconds);
    if (calibration_) {
        calibrate(settled);
    } else {
        point(settled, seconds);
    }
    return flush();
}

bool PointerSession::flush() {
    // True also covers an output that is busy: the changes stay queued for a later flush. False
    // comes only from a failed write.
    if (pending_.empty() || !output_.canTakeRecord()) return true;
    return pending_.writeTo(output_);
}

bool PointerSession::releaseAll() {
    // The releases take the same queue as other edges, so true does not prove they have gone out.
    pending_.add(machine_.releaseAll());
    return flush();
}

bool PointerSession::resume() {
    fire_.reset();
    if (aim_) aim_->resetSmoothing();
    if (!calibration_) return true;
    // The desktop's own mouse may have moved the pointer meanwhile: it goes
    // back onto the target. A nudge first, as a device drops an axis value
    // already in force.
    const PointerPoint at = calibration_->target();
    pending_.forgetPlace();
    // At width 1920 a target at x 960 is nudged to 961; in the last column the nudge goes left to
    // stay inside the extent.
    pending_.moveTo(PointerPoint{at.x + 1 < extent_.width ? at.x + 1 : at.x - 1, at.y});
    // Flushed on its own because the queue keeps only the newest place: a second moveTo() before
    // the write would replace the nudge.
    if (!flush()) return false;
    pending_.moveTo(at);
    return flush();
}

void PointerSession::startCalibration() {
    calibration_.emplace(extent_);
    say("calibrating: aim at the pointer and fire, at the middle and near the top, bottom, left "
        "and right edges.");
    announceOnDesktop("The light gun needs calibrating",
                      "Aim at the pointer and fire: in the middle, then near the top, bottom, "
                      "left and right edges.");
    showTarget();
}

void PointerSession::showTarget() {
    say("aim at the pointer (%s) and fire.", calibration_->pointName());
    // Put there again even when it stands there: it may have been moved.
    pending_.forgetPlace();
    pending_.moveTo(calibration_->target());
}

void PointerSession::calibrate(const BoardReading& reading) {
    switch (calibration_->next(reading)) {
        case PointerCalibration::Event::Waiting: return;
        // The calibration has already stepped on, so this shows the next point; after a refusal it
        // shows the same one.
        case PointerCalibration::Event::Taken: showTarget(); return;
        case PointerCalibration::Event::Refused:
            say("that shot is refused: %s.", misfireReason(calibration_->misfire()));
            showTarget();
            return;
        case PointerCalibration::Event::CentreAgain:
            say("four shots in a row are refused: the middle may be off; once more from the "
                "middle.");
            showTarget();
            return;
        case PointerCalibration::Event::NoFit:
            say("the five shots fit no seat; once more.");
            showTarget();
            return;
        case PointerCalibration::Event::Done: break;
    }
    // The fit and centre are read out of the calibration, so the aim must be built before the
    // reset, and save() needs the aim in place.
    aim_.emplace(calibration_->fit(), calibration_->centre(), smooth_);
    calibration_.reset();
    save();
    say("calibrated.");
}

void PointerSession::point(const BoardReading& reading, double seconds) {
    const AimedAt aimed = aim_->aim(reading.yaw, reading.pitch, seconds);
    const PointerStep step = machine_.next(aimed, reading.shotEnabled, reading.firePressed);
    if (step.recentre) {
        // The new centre is the reading as it came, not the smoothed one. The step was worked out
        // with the old centre; the new one counts from the next reading.
        aim_->recentre(reading.yaw, reading.pitch);
        save();
        say("recentred.");
    }
    pending_.add(step);
}

void PointerSession::save() {
    // Without a store for saved aims, the fit lasts only as long as the session.
    if (!saver_ || !aim_) return;
    saver_->save(port_, fitInFractions(aim_->fit(), extent_), aim_->centre());
}
