#pragma once

#include <filesystem>
#include <string>

#include "game_options.h"

// Reads the player's settings file, a key file:
//
//   [aim]
//   fit=true
//   smoothing=true
//   smoothing-min-cutoff=0.2
//   smoothing-beta=1.25
//
//   [sound]
//   enabled=true
//   volume=0.8
//
//   [game]
//   players=2
//   arcade=true
//
//   [display]
//   window=1600x900            true (1280 x 720), false (full screen) or WxH
//   monitor=2                  1 is the first
//   fps=144                    30 to 360, or display
//   vsync=off                  on or off
//
//   [player1]                  (and [player2]: the second player's)
//   crosshair=cross            picture, cross, circle, dot, none or a PNG file
//   crosshair-colour=#ffcc00   #RRGGBB or a colour's name
//   crosshair-size=64          8 to 512
//
// Every key is optional. A missing file is no settings: true, nothing
// changed. A file that cannot be read, is not a key file, or holds another
// group or key or a bad value changes nothing and answers false with
// `problem` set to one short reason.
bool readSettingsFile(const std::filesystem::path& file, GameOptions& options,
                      std::string& problem);
