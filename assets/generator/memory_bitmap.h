#pragma once

#include <allegro5/allegro.h>

#include "allegro_owners.h"

// Creates a fully transparent memory bitmap (no display is needed) whose
// pixels are stored as R, G, B, A bytes. Empty handle when Allegro refuses.
BitmapOwner createTransparentMemoryBitmap(int width, int height);
