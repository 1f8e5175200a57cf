#pragma once

#include <string>

#include <allegro5/allegro.h>

#include "allegro_owners.h"
#include "support/rgb_image.h"

// Loads the game's asset files the way the game does, through Allegro's image
// add-on (colours premultiplied), but into memory bitmaps: no display needed.
// Test thread only.

// Starts Allegro with its image, font and TTF add-ons once per process.
bool startAllegro();

// Empty when the file cannot be loaded.
BitmapOwner loadPicture(const std::string& path);

// Alpha (0..255) of one pixel.
int alphaAt(ALLEGRO_BITMAP* bitmap, int x, int y);

// The picture as it shows on the game's white background.
screen::RgbImage onWhite(ALLEGRO_BITMAP* bitmap);
