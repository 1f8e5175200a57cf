#pragma once

#include <chrono>
#include <string>

namespace support {

// Writes one command line into boardsim's control FIFO once boardsim reads
// it (opens it), waiting at most `patience` for that. False when it never
// did or the line did not go in whole.
bool sendControl(const std::string& fifo, const std::string& line,
                 std::chrono::milliseconds patience = std::chrono::seconds(10));

}  // namespace support
