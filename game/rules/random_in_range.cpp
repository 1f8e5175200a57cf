#include "random_in_range.h"

#include <cstdlib>

std::int32_t randomInRange(std::int32_t min, std::int32_t max) {
    // 64 bits so that a range as wide as the whole int32 span does not overflow.
    const std::int64_t span = std::int64_t{max} - min + 1;
    return static_cast<std::int32_t>(min + std::rand() % span);
}
