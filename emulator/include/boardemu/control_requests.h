#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "boardemu/device_setup.h"
#include "boardemu/event_log.h"
#include "boardemu/record.h"

namespace boardemu {

// How a control URB ends: its usbfs status and the data stage delivered.
struct UrbOutcome {
    int status = 0;  // 0 or a negative errno (-EPIPE: stall)
    std::vector<std::uint8_t> data;
};

// The setup packet at the start of a control URB's buffer (little-endian).
SetupPacket parseSetup(const std::uint8_t* bytes);

// The board's vendor request for its record.
bool isRecordRequest(const SetupPacket& setup);

// What a device answers to `setup` right now. A board (`answersRecord`)
// knows its vendor record request; every other request stalls, and so does
// everything sent to a device that is not a board. `mode` shapes the answer
// (AnswerMode::None is the caller's business: that URB is never answered).
UrbOutcome answerControlRequest(const SetupPacket& setup, bool answersRecord, const Record& record,
                                AnswerMode mode, std::size_t shortLength);

}  // namespace boardemu
