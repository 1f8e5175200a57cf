#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>

#include "boardemu/device_setup.h"
#include "boardemu/event_log.h"
#include "boardemu/record.h"

namespace boardemu {

// How one record request is to be answered, fixed when it is submitted.
struct AnswerPlan {
    AnswerMode mode = AnswerMode::Normal;
    std::size_t shortLength = 0;
    std::chrono::milliseconds delay{0};
    std::optional<Record>
        record;  // a scripted record; otherwise the device's record of the answer's moment
};

// What makes a board's answers look like a real one's: noise, drift,
// bounce, intermittent glitches and scripted answers. One per device; its
// owner (DeviceConfig) guards it with its mutex, so nothing in here locks.
class AnswerShaper {
public:
    explicit AnswerShaper(unsigned seed, Clock::time_point now);

    // Tell it about every change of the record and of the faults, so that
    // bounce and drift start at the right moment.
    void recordChanged(const Record& before, const Record& after, Clock::time_point now);
    void faultsChanged(const Faults& before, const Faults& after, Clock::time_point now);

    // Replaces the script; the next record requests consume it in order.
    void setScript(std::deque<ScriptedAnswer> script);

    // The plan for the next record request, submitted at `now` (counts it).
    AnswerPlan plan(const Faults& faults, Clock::time_point now);

    // The record answered at `now`: `record` with noise, drift and bounce.
    Record shape(const Record& record, const Faults& faults, Clock::time_point now);

private:
    struct FlagChange {
        Clock::time_point at{};
        std::uint8_t before = 'F';
        std::uint8_t after = 'F';
        unsigned answers = 0;  // answered since the change
    };
    static constexpr std::size_t kShotFlag = 24;
    static constexpr std::size_t kFireFlag = 25;

    void bounce(Record& record, std::size_t byte, FlagChange& change,
                std::chrono::milliseconds length, Clock::time_point now);

    std::mt19937 random_;
    Clock::time_point driftSince_;
    std::uint64_t requests_ = 0;
    std::deque<ScriptedAnswer> script_;
    std::optional<Clock::time_point> scriptStart_;  // when its first answer was due
    FlagChange shotChange_;
    FlagChange fireChange_;
};

}  // namespace boardemu
