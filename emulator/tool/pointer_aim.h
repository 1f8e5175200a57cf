#pragma once

#include "aim_fit.h"
#include "boardemu/record.h"

namespace boardsim {

// The game's picture: it fills a 1280 x 720 screen, and is scaled into a
// letterbox on any other (aim/letterbox.h).
constexpr int kGamePictureWidth = 1280;
constexpr int kGamePictureHeight = 720;

// The software board: where the game's aim lands for a board reading, turned
// around with the game's own inverse. The game looks at its 1280 x 720
// window from 0.75 in front of a 0.35 x 0.2 screen and centres its aim on
// the reading taken at the middle target (640, 360). These are the angles
// that, with a centre reading of yaw 0 and pitch 0 (the pointer on the
// middle of the screen), make the game aim at picture pixel (x, y): yaw grows
// to the left, pitch upwards. Roll is 0 and both flags are clear. Pure; any
// thread.
boardemu::RecordFields aimAtPixel(double x, double y);

// The same for a player whose screen is `screen` (see aimFitForScreen): the
// angles that the game's fitted aim, once it has learnt this screen, turns
// into picture pixel (x, y).
boardemu::RecordFields aimAtPixel(double x, double y, const AimFit& screen);

}  // namespace boardsim
