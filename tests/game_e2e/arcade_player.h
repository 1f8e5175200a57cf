#pragma once

#include "arcade_mode.h"
#include "game_run.h"
#include "game_texts.h"
#include "screen_reading.h"

// A test player of the arcade (gallery --arcade), on top of player.h.

inline const TextPlacement kArcadeMenuTitle{"SHOOT A MODE", 48, 640, 60};

// Waits for `text` on the screen.
bool showsText(GameRun& run, const TextPlacement& text, std::chrono::milliseconds timeout = 10s);

// The calibration of five targets and its prompt, then the menu shown.
bool calibrateToTheMenu(GameRun& run);

// Presses and releases fire aimed at window pixel `point`.
bool shootAt(GameRun& run, ScreenPoint point);

// The middle of the menu's target of `mode`.
ScreenPoint menuTargetOf(ArcadeMode mode);
