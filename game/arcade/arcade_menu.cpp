/*
 * Lays out the menu's targets once, on the first call, and turns a shot into a choice by testing
 * its distance to each centre in turn.
 */
#include "arcade_menu.h"

const std::array<MenuTarget, 5>& menuTargets() {
    // The four modes evenly across the window, CALIBRATE under the middle.
    static const std::array<MenuTarget, 5> targets{{
        {{kWindowWidth * 1.0 / 8.0, kMenuModeRow}, kMenuModeRadius, "CLASSIC", ArcadeMode::Classic},
        {{kWindowWidth * 3.0 / 8.0, kMenuModeRow}, kMenuModeRadius, "MOVING", ArcadeMode::Moving},
        {{kWindowWidth * 5.0 / 8.0, kMenuModeRow},
         kMenuModeRadius,
         "PRECISION",
         ArcadeMode::Precision},
        {{kWindowWidth * 7.0 / 8.0, kMenuModeRow},
         kMenuModeRadius,
         "QUICK DRAW",
         ArcadeMode::QuickDraw},
        {{kWindowWidth / 2.0, 590}, kMenuCalibrateRadius, "CALIBRATE", std::nullopt},
    }};
    return targets;
}

std::optional<MenuChoice> menuChoiceAt(Point shot) {
    for (const MenuTarget& target : menuTargets()) {
        // The rim counts: a shot exactly `radius` away still chooses the target.
        if (distanceBetween(shot, target.centre) > target.radius) continue;
        // Classic only fills the field here; callers must look at `calibrate` before `mode`.
        if (!target.mode) return MenuChoice{true, ArcadeMode::Classic};
        return MenuChoice{false, *target.mode};
    }
    return std::nullopt;
}
