#pragma once

#include <cstdint>
#include <string>

// The results screen's line: "YOU HIT 12 TARGET(S)", the same wording for
// every count.
std::string scoreLine(std::int32_t hitCount);
