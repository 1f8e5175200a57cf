/*
 * Creates a cleared bitmap and puts the caller's drawing target back.
 */
#include "memory_bitmap.h"

BitmapOwner createTransparentMemoryBitmap(int width, int height) {
    // These settings outlast the call: later bitmaps created on this thread get them too.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
    BitmapOwner bitmap(al_create_bitmap(width, height));
    if (!bitmap) {
        return bitmap;
    }
    ALLEGRO_BITMAP* previousTarget = al_get_target_bitmap();
    al_set_target_bitmap(bitmap.get());
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    al_set_target_bitmap(previousTarget);
    return bitmap;
}
