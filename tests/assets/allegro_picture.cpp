/*
 * Starts Allegro, loads picture files into memory bitmaps and turns their pixels into bytes that
 * tests can compare. startAllegro has to succeed before loadPicture, because the image add-on
 * supplies the file readers. A loaded bitmap then goes to alphaAt for one pixel or to onWhite for
 * a blended copy.
 */
#include "allegro_picture.h"

#include <cmath>

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>

bool startAllegro() {
    // Runs on the first call only; later calls get the same result, even a failure.
    static const bool started =
        al_init() && al_init_image_addon() && al_init_font_addon() && al_init_ttf_addon();
    return started;
}

BitmapOwner loadPicture(const std::string& path) {
    // Must come before the load, which creates its bitmap with the flags then in force.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    return BitmapOwner(al_load_bitmap(path.c_str()));
}

namespace {

int toByte(float channel) {
    // Rounds to the nearest byte, then clamps, since blending can stray slightly outside 0 to 1.
    const long value = std::lround(channel * 255.0f);
    return static_cast<int>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

int alphaAt(ALLEGRO_BITMAP* bitmap, int x, int y) {
    float r = 0, g = 0, b = 0, a = 0;
    al_unmap_rgba_f(al_get_pixel(bitmap, x, y), &r, &g, &b, &a);
    return toByte(a);
}

screen::RgbImage onWhite(ALLEGRO_BITMAP* bitmap) {
    const int width = al_get_bitmap_width(bitmap);
    const int height = al_get_bitmap_height(bitmap);
    screen::RgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            al_unmap_rgba_f(al_get_pixel(bitmap, x, y), &r, &g, &b, &a);
            // Premultiplied, as the game's blender takes them: colour + white * (1 - alpha).
            image.set(x, y,
                      screen::Rgb{static_cast<std::uint8_t>(toByte(r + 1.0f - a)),
                                  static_cast<std::uint8_t>(toByte(g + 1.0f - a)),
                                  static_cast<std::uint8_t>(toByte(b + 1.0f - a))});
        }
    }
    return image;
}
