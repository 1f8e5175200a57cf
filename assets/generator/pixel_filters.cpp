/*
 * Averages square blocks of pixels into a smaller bitmap, and divides colours by their alpha, both
 * on locked rows of four bytes per pixel. The averaging needs premultiplied colours, so the
 * division has to come after it. Each lock taken is released before its function returns.
 */
#include "pixel_filters.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int kChannels = 4;  // R, G, B, A bytes in ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE

std::uint8_t* rowOf(ALLEGRO_LOCKED_REGION* region, int y) {
    // Allegro's pitch can be negative, so the row offset is computed signed.
    return static_cast<std::uint8_t*>(region->data) +
           static_cast<std::ptrdiff_t>(y) * region->pitch;
}

}  // namespace

BitmapOwner downsample(ALLEGRO_BITMAP* source, int factor) {
    const int width = al_get_bitmap_width(source) / factor;
    const int height = al_get_bitmap_height(source) / factor;
    BitmapOwner result = createTransparentMemoryBitmap(width, height);
    if (!result) {
        return result;
    }
    ALLEGRO_LOCKED_REGION* in =
        al_lock_bitmap(source, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    ALLEGRO_LOCKED_REGION* out =
        al_lock_bitmap(result.get(), ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    if (in == nullptr || out == nullptr) {
        if (in != nullptr) {
            al_unlock_bitmap(source);
        }
        if (out != nullptr) {
            al_unlock_bitmap(result.get());
        }
        return BitmapOwner();
    }
    const int samples = factor * factor;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* target = rowOf(out, y);
        for (int x = 0; x < width; ++x) {
            std::array<int, kChannels> sum{};
            for (int sy = 0; sy < factor; ++sy) {
                const std::uint8_t* from = rowOf(in, y * factor + sy) + x * factor * kChannels;
                // Counts bytes, not pixels, so the remainder picks the channel: with factor 4,
                // bytes 0, 4, 8 and 12 add to red.
                for (int sx = 0; sx < factor * kChannels; ++sx) {
                    sum[static_cast<std::size_t>(sx % kChannels)] += from[sx];
                }
            }
            for (int c = 0; c < kChannels; ++c) {
                // Adding half the divisor rounds to nearest: with factor 4, a sum of 1000 gives
                // (1000 + 8) / 16 = 63.
                target[x * kChannels + c] = static_cast<std::uint8_t>(
                    (sum[static_cast<std::size_t>(c)] + samples / 2) / samples);
            }
        }
    }
    al_unlock_bitmap(source);
    al_unlock_bitmap(result.get());
    return result;
}

bool unpremultiplyAlpha(ALLEGRO_BITMAP* bitmap) {
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READWRITE);
    if (region == nullptr) {
        return false;
    }
    const int width = al_get_bitmap_width(bitmap);
    const int height = al_get_bitmap_height(bitmap);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* pixel = rowOf(region, y);
        for (int x = 0; x < width; ++x, pixel += kChannels) {
            const int alpha = pixel[3];
            for (int c = 0; c < 3; ++c) {
                // Zero alpha is handled apart to avoid dividing by it. Colour 64 at alpha 128
                // gives (16320 + 64) / 128 = 128; a colour above its alpha would pass 255 and is
                // capped.
                pixel[c] = alpha == 0 ? 0
                                      : static_cast<std::uint8_t>(
                                            std::min(255, (pixel[c] * 255 + alpha / 2) / alpha));
            }
        }
    }
    al_unlock_bitmap(bitmap);
    return true;
}
