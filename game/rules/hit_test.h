#pragma once

#include <cstdint>

// Whether a shot hits: the centre of the crosshair's picture lies within 64
// pixels (half the target's size) of the centre of the target's picture; the
// boundary counts. Takes the top-left corners of both sprites, as they are
// placed. Computed in 64 bits, so crosshairs far outside the window miss.
bool isHit(std::int32_t crosshairX, std::int32_t crosshairY, std::int32_t targetX,
           std::int32_t targetY);
