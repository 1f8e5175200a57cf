#pragma once

#include <cstdint>

// A value of min..max, both ends included (min <= max), from the standard
// generator (`rand`) that the shell seeds once at start-up. Draws exactly one
// value per call. Main thread only (rand is not thread-safe).
std::int32_t randomInRange(std::int32_t min, std::int32_t max);
