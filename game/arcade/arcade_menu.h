#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "arcade_geometry.h"
#include "arcade_mode.h"

// The arcade's menu: one large target per mode in a row, its name under it,
// and a smaller CALIBRATE target below them. A shot chooses the target it
// lands on (within its radius); a shot beside every target chooses nothing.
struct MenuTarget {
    Point centre;
    double radius = 0;
    std::string_view label;          // drawn under the target
    std::optional<ArcadeMode> mode;  // none: CALIBRATE
};

inline constexpr double kMenuModeRadius = 96;
inline constexpr double kMenuCalibrateRadius = 56;
inline constexpr double kMenuModeRow = 300;

const std::array<MenuTarget, 5>& menuTargets();

struct MenuChoice {
    bool calibrate = false;                 // back to the calibration
    ArcadeMode mode = ArcadeMode::Classic;  // otherwise this mode
};

std::optional<MenuChoice> menuChoiceAt(Point shot);
