#pragma once

#include <allegro5/allegro.h>

#include "allegro_handles.h"

// Creates a fully transparent memory bitmap (no display is needed) whose
// pixels are stored as R, G, B, A bytes. Empty handle when Allegro refuses.
BitmapHandle createTransparentMemoryBitmap(int width, int height);
