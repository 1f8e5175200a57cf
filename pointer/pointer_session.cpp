#include "pointer_session.h"

#include <cstdio>
#include <utility>

PointerSession::PointerSession(PointerOutput& output, std::string port,
                               std::optional<SavedAims> saved, const PointerOptions& options)
    : output_(output),
      extent_(output.extent()),
      port_(std::move(port)),
      saved_(std::move(saved)),
      smooth_(options.smooth),
      machine_(extent_) {
    if (!options.calibrate && saved_) {
        const std::optional<AimFit> fit = saved_->load(port_);
        const std::optional<AimCentre> centre = saved_->loadCentre(port_);
        if (fit && centre) aim_.emplace(fitInUnits(*fit, extent_), *centre, smooth_);
    }
    if (!aim_) startCalibration();
}

bool PointerSession::take(const BoardReading& reading, double seconds) {
    // A bouncing contact would click twice, or take the next calibration
    // point's shot with this one's aim.
    BoardReading settled = reading;
    settled.firePressed = fire_.settle(reading.firePressed, seconds);
    return calibration_ ? calibrate(settled) : point(settled, seconds);
}

bool PointerSession::releaseAll() {
    const PointerStep step = machine_.releaseAll();
    return !step.changesOutput() || apply(step);
}

void PointerSession::resume() {
    fire_.reset();
    if (aim_) aim_->resetSmoothing();
}

bool PointerSession::startCalibration() {
    calibration_.emplace(extent_);
    std::printf(
        "boardpointer: calibrating: aim at the pointer and fire, at the middle and near the top, "
        "bottom, left and right edges.\n");
    return showTarget();
}

bool PointerSession::showTarget() {
    std::printf("boardpointer: aim at the pointer (%s) and fire.\n", calibration_->pointName());
    const PointerPoint at = calibration_->target();
    return output_.moveTo(at.x, at.y) && output_.endRecord();
}

bool PointerSession::calibrate(const BoardReading& reading) {
    switch (calibration_->next(reading)) {
        case PointerCalibration::Event::Waiting: return true;
        case PointerCalibration::Event::Taken: return showTarget();
        case PointerCalibration::Event::Refused:
            std::printf("boardpointer: that shot is refused: %s.\n",
                        misfireReason(calibration_->misfire()));
            return showTarget();
        case PointerCalibration::Event::NoFit:
            std::printf("boardpointer: the five shots fit no seat; once more.\n");
            return showTarget();
        case PointerCalibration::Event::Done: break;
    }
    aim_.emplace(calibration_->fit(), calibration_->centre(), smooth_);
    calibration_.reset();
    save();
    std::printf("boardpointer: calibrated.\n");
    return true;
}

bool PointerSession::point(const BoardReading& reading, double seconds) {
    const AimedAt aimed = aim_->aim(reading.yaw, reading.pitch, seconds);
    const PointerStep step = machine_.next(aimed, reading.shotEnabled, reading.firePressed);
    if (step.recentre) {
        aim_->recentre(reading.yaw, reading.pitch);
        save();
        std::printf("boardpointer: recentred.\n");
    }
    return !step.changesOutput() || apply(step);
}

bool PointerSession::apply(const PointerStep& step) {
    for (const PointerButton button : step.releases)
        if (!output_.setButton(button, false)) return false;
    if (step.move && !output_.moveTo(step.move->x, step.move->y)) return false;
    if (step.press && !output_.setButton(*step.press, true)) return false;
    return output_.endRecord();
}

void PointerSession::save() {
    if (!saved_ || !aim_) return;
    // SavedAims says in one line why, when it cannot.
    saved_->save(port_, fitInFractions(aim_->fit(), extent_), aim_->centre());
}
