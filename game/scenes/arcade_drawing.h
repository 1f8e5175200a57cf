#pragma once

#include <string>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "allegro_owners.h"
#include "arcade_geometry.h"

// What the arcade's scenes draw alike: targets of rings (drawn, not a
// picture, so that any size stays sharp), keys and texts. Main thread.

// A target of `rings` rings, dark and light grey from the outside in, its
// outer edge at `radius`.
void drawRingTarget(Point centre, double radius, int rings = 5);
// A target of precision's rings, each as wide as the rules make it, the
// centre orange.
void drawPrecisionTarget(Point centre, double scale = 1.0);
// The same at scale 1 from a picture made on first use and kept in
// `picture`.
void drawPrecisionPicture(BitmapOwner& picture, Point centre);
// `text` centred on x with its top at y.
void drawCentredText(const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, double x, double y,
                     const std::string& text);
// A line of text from x, its top at y.
void drawText(const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, double x, double y,
              const std::string& text);

ALLEGRO_COLOR arcadeRed();
ALLEGRO_COLOR arcadeOrange();
ALLEGRO_COLOR arcadeBlack();
// The player's own colour: player 0 red, player 1 sky blue, as their crosshairs.
ALLEGRO_COLOR arcadePlayerColour(int player);
