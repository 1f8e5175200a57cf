#pragma once

#include <optional>
#include <string>
#include <vector>

#include "boardemu/device_setup.h"

namespace boardsim {

// Reads a boardcheck capture (CSV, one row per request:
// time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire) as the answers
// that play it back, one per record request, in order:
//   answer   -> the record of its angles and flags, `latency_ms` late (whole
//               milliseconds; below 2 ms on time, the emulator's own pace)
//   short    -> its first `bytes` bytes of the last record
//   timeout  -> no answer (the program times it out)
//   stall, error -> a stall
//   rejected -> a garbled record
//   gone     -> the end of the capture
// and none earlier than its `time_s` after the first (ScriptedAnswer::at).
// A malformed file answers nothing and sets `error` to "PATH:LINE: reason".
std::optional<std::vector<boardemu::ScriptedAnswer>> loadCapture(const std::string& path,
                                                                 std::string& error);

// The same for the capture's text (`name` stands for the path in errors).
std::optional<std::vector<boardemu::ScriptedAnswer>> parseCapture(const std::string& text,
                                                                  const std::string& name,
                                                                  std::string& error);

}  // namespace boardsim
