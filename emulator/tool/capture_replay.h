#pragma once

#include <cstddef>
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
// Blank lines at the end are left out; a last line cut short (no line end,
// not a whole row: a run killed while writing it) is left out too, with
// "PATH:LINE: the last line is cut short; ..." in `note`.
//
// The capture is read whole before anything runs, so only a regular file
// of at most kLargestCapture bytes is taken: some 2.8 million rows, four
// and a half hours of a board answering 169 times a second, and at most
// about 320 MB of memory while it is read (the text, then 64 bytes a row). Anything else sets
// `error` to "cannot read PATH: reason".
inline constexpr std::size_t kLargestCapture = std::size_t{128} << 20;
std::optional<std::vector<boardemu::ScriptedAnswer>> loadCapture(const std::string& path,
                                                                 std::string& error,
                                                                 std::string* note = nullptr);

// The same for the capture's text (`name` stands for the path in errors).
std::optional<std::vector<boardemu::ScriptedAnswer>> parseCapture(const std::string& text,
                                                                  const std::string& name,
                                                                  std::string& error,
                                                                  std::string* note = nullptr);

}  // namespace boardsim
