/*
 * Decides how a record request is answered and which bytes the answer carries. plan() takes mode,
 * delay and possibly a fixed record from the script while it lasts, and from the faults after
 * that; shape() then alters a record by drift, noise and flag bounce. Both build on moments noted
 * earlier: recordChanged() starts a bounce, faultsChanged() a drift, and setScript() clears the
 * script's time line.
 */
#include "answer_shaper.h"

#include <algorithm>
#include <chrono>

namespace boardemu {
namespace {

bool sameAngles(const Angles& a, const Angles& b) {
    return a.yaw == b.yaw && a.pitch == b.pitch && a.roll == b.roll;
}

}  // namespace

AnswerShaper::AnswerShaper(unsigned seed, Clock::time_point now)
    : random_(seed), driftSince_(now) {}

void AnswerShaper::recordChanged(const Record& before, const Record& after, Clock::time_point now) {
    for (auto [byte, change] :
         {std::pair{kShotFlag, &shotChange_}, std::pair{kFireFlag, &fireChange_}}) {
        // A flag that flips again during its bounce starts a new one, with the answer count back
        // at 0.
        if (before[byte] == after[byte]) continue;
        *change = FlagChange{now, before[byte], after[byte], 0};
    }
}

void AnswerShaper::faultsChanged(const Faults& before, const Faults& after, Clock::time_point now) {
    // Other fault changes keep the drift's start, so altering the noise does not make the angles
    // jump back.
    if (!sameAngles(before.drift, after.drift)) driftSince_ = now;
}

void AnswerShaper::setScript(std::deque<ScriptedAnswer> script) {
    script_ = std::move(script);
    scriptStart_.reset();
}

AnswerPlan AnswerShaper::plan(const Faults& faults, Clock::time_point now) {
    ++requests_;
    if (!script_.empty()) {
        const ScriptedAnswer next = script_.front();
        script_.pop_front();
        AnswerPlan plan{next.mode, next.shortLength, next.delay, next.record};
        // The first scripted request fixes the time line. With at 100 ms and delay 5 ms, asked at
        // 0 ms, it starts at -95 ms. A next answer with at 150 ms is then due at 55 ms: asked at
        // 20 ms it waits 35 ms, asked at 70 ms just its own delay.
        if (!scriptStart_) scriptStart_ = now + next.delay - next.at;
        const auto early =
            std::chrono::ceil<std::chrono::milliseconds>(*scriptStart_ + next.at - now);
        plan.delay = std::max(plan.delay, early);
        return plan;
    }
    AnswerPlan plan{faults.answer, faults.shortLength, faults.answerDelay, std::nullopt};
    // Scripted requests were counted too, so a glitch may come sooner after a script than
    // glitchEvery suggests.
    if (faults.glitchEvery > 0 && requests_ % faults.glitchEvery == 0) {
        plan.mode = faults.glitchMode;
        plan.shortLength = faults.glitchShortLength;
        if (faults.glitchDelay.count() > 0) plan.delay = faults.glitchDelay;
    }
    return plan;
}

Record AnswerShaper::shape(const Record& record, const Faults& faults, Clock::time_point now) {
    Record shaped = record;
    const bool noisy =
        faults.noise.yaw != 0.0 || faults.noise.pitch != 0.0 || faults.noise.roll != 0.0;
    const bool drifting =
        faults.drift.yaw != 0.0 || faults.drift.pitch != 0.0 || faults.drift.roll != 0.0;
    if (noisy || drifting) {
        if (std::optional<RecordFields> fields = parseRecord(record)) {
            const double minutes = std::chrono::duration<double>(now - driftSince_).count() / 60.0;
            auto move = [&](double& angle, double sigma, double perMinute) {
                // Drift counts from driftSince_, not from the last answer, so the record passed in
                // must be an unshaped one: 0.5 per minute adds 0.75 after 90 s.
                angle += perMinute * minutes;
                if (sigma > 0.0) angle += std::normal_distribution<double>(0.0, sigma)(random_);
            };
            move(fields->yaw, faults.noise.yaw, faults.drift.yaw);
            move(fields->pitch, faults.noise.pitch, faults.drift.pitch);
            move(fields->roll, faults.noise.roll, faults.drift.roll);
            shaped = formatRecord(*fields);
            shaped[kShotFlag] = record[kShotFlag];  // flags exactly as given, 'T' or not
            shaped[kFireFlag] = record[kFireFlag];
        }
    }
    bounce(shaped, kShotFlag, shotChange_, faults.shotBounce, now);
    bounce(shaped, kFireFlag, fireChange_, faults.fireBounce, now);
    return shaped;
}

void AnswerShaper::bounce(Record& record, std::size_t byte, FlagChange& change,
                          std::chrono::milliseconds length, Clock::time_point now) {
    // A flag that does not show the new value, as a scripted record may have it, is left alone.
    if (length.count() <= 0 || now - change.at >= length || record[byte] != change.after) return;
    // The first answer after the change still shows the old value, the next the new one, ...
    record[byte] = change.answers++ % 2 == 0 ? change.before : change.after;
}

}  // namespace boardemu
