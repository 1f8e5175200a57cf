#pragma once

#include <allegro5/allegro.h>

#include "memory_bitmap.h"

// Whole-bitmap pixel operations on memory bitmaps, done in plain integer
// arithmetic so that the output is identical from run to run.

// Box-filters `source` down by `factor` on each axis (its size must be a
// multiple of it). Works on Allegro's premultiplied colours, which is what
// makes averaging across a transparent edge correct. Empty handle on failure.
BitmapOwner downsample(ALLEGRO_BITMAP* source, int factor);

// Turns premultiplied colours into the straight alpha that PNG files carry;
// fully transparent pixels become (0, 0, 0, 0). False if the bitmap cannot
// be locked.
bool unpremultiplyAlpha(ALLEGRO_BITMAP* bitmap);
