#pragma once

#include <memory>

#include <allegro5/allegro.h>

// Owning handle of an Allegro bitmap: the bitmap is destroyed with the handle.
// Used on the generator's only thread.
struct BitmapDeleter {
    void operator()(ALLEGRO_BITMAP* bitmap) const { al_destroy_bitmap(bitmap); }
};

using BitmapHandle = std::unique_ptr<ALLEGRO_BITMAP, BitmapDeleter>;

// Creates a fully transparent memory bitmap (no display is needed) whose
// pixels are stored as R, G, B, A bytes. Empty handle when Allegro refuses.
BitmapHandle createTransparentMemoryBitmap(int width, int height);
