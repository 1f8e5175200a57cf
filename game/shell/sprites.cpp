/*
 * Loads the game's pictures and draws them, or simple shapes, inside a rectangle in window pixels.
 * All file work happens in the constructors, which also settle the colour; drawing only reads what
 * they left. A failed load is reported once and leaves a null image, which the drawing code checks
 * for, so the sprite stays usable but invisible. A crosshair with a chosen look is measured from
 * the rectangle's centre, while a plain one and the target fill the whole rectangle.
 */
#include "sprites.h"

#include <algorithm>
#include <cstdio>

#include <allegro5/allegro_primitives.h>

#include "game_files.h"
#include "image_file.h"

namespace {

// Loads `path`; on success also reports the image's own size.
BitmapOwner loadImage(const char* path, std::int32_t& imageWidth, std::int32_t& imageHeight) {
    BitmapOwner image = loadPngImage(path);
    // On failure the caller's sizes keep their old values, 0 for a new sprite.
    if (image) {
        imageWidth = al_get_bitmap_width(image.get());
        imageHeight = al_get_bitmap_height(image.get());
    }
    return image;
}

// The whole image stretched to the rectangle, each axis on its own.
void drawScaled(ALLEGRO_BITMAP* image, std::int32_t imageWidth, std::int32_t imageHeight, float x,
                float y, float width, float height) {
    if (image == nullptr) return;
    al_draw_scaled_bitmap(image, 0.0f, 0.0f, static_cast<float>(imageWidth),
                          static_cast<float>(imageHeight), x, y, width, height, 0);
}

// Every pixel white with its own coverage (premultiplied, as Allegro keeps
// them), so that a tinted drawing shows the picture's shape in the tint.
void makeSilhouette(ALLEGRO_BITMAP* image) {
    // The fixed format lets the loop work on bytes whatever format the bitmap has; it must be
    // unlocked again before it can be drawn.
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(image, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READWRITE);
    if (region == nullptr) return;
    const int width = al_get_bitmap_width(image);
    const int height = al_get_bitmap_height(image);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by the pitch, not by 4 * width, because it may include padding or be
        // negative.
        auto* row = static_cast<unsigned char*>(region->data) + y * region->pitch;
        for (int x = 0; x < width; ++x) {
            unsigned char* pixel = row + 4 * x;  // R, G, B, A in memory
            // Half-covered red (128, 0, 0, 128) becomes (128, 128, 128, 128), which is white at
            // half coverage.
            pixel[0] = pixel[1] = pixel[2] = pixel[3];
        }
    }
    al_unlock_bitmap(image);
}

ALLEGRO_COLOR mapped(Rgb8 colour) { return al_map_rgb(colour.red, colour.green, colour.blue); }

}  // namespace

GameObject::GameObject(float x, float y, int width, int height)
    : x(x), y(y), width(static_cast<float>(width)), height(static_cast<float>(height)) {}

void GameObject::setPosition(float newX, float newY) {
    x = newX;
    y = newY;
}

Crosshair::Crosshair(const char* path, int width, int height)
    : GameObject(0.0f, 0.0f, width, height) {
    image = loadImage(gameFile(path).c_str(), imageWidth, imageHeight);
    if (!image) std::printf("Cannot load Crosshair with path: %s\n", path);
}

Crosshair::Crosshair(const CrosshairLook& look, const char* picture, Rgb8 playerColour)
    : GameObject(0.0f, 0.0f, kCrosshairSize, kCrosshairSize),
      style(look.style),
      drawnSize(static_cast<float>(look.size)) {
    const bool drawsPicture = style == CrosshairStyle::Picture || style == CrosshairStyle::File;
    if (drawsPicture) {
        // The player's own file as they named it; the game's in its folder.
        const char* path = style == CrosshairStyle::File ? look.file.c_str() : picture;
        // The string from gameFile lives until this whole statement ends, so its c_str() stays
        // valid during the load.
        image = loadImage(style == CrosshairStyle::File ? path : gameFile(path).c_str(), imageWidth,
                          imageHeight);
        if (!image) std::printf("Cannot load Crosshair with path: %s\n", path);
        if (image && look.colour) {
            makeSilhouette(image.get());
            colour = mapped(*look.colour);
        }
    } else {
        // Shapes always get a colour here, which is why drawShape can dereference it unchecked.
        colour = mapped(look.colour.value_or(playerColour));
    }
}

void Crosshair::draw() {
    // Zero is what the path constructor leaves, so such a crosshair fills its rectangle.
    if (drawnSize == 0.0f) {
        drawScaled(image.get(), imageWidth, imageHeight, x, y, width, height);
        return;
    }
    // With x 100, width 96 and a drawn size of 32, the centre is 148 and the left edge 132, so
    // changing the size never shifts the aim point.
    const float centreX = x + width / 2.0f;
    const float centreY = y + height / 2.0f;
    const float left = centreX - drawnSize / 2.0f;
    const float top = centreY - drawnSize / 2.0f;
    switch (style) {
        case CrosshairStyle::Picture:
        case CrosshairStyle::File:
            if (image && colour) {
                al_draw_tinted_scaled_bitmap(
                    image.get(), *colour, 0.0f, 0.0f, static_cast<float>(imageWidth),
                    static_cast<float>(imageHeight), left, top, drawnSize, drawnSize, 0);
            } else {
                drawScaled(image.get(), imageWidth, imageHeight, left, top, drawnSize, drawnSize);
            }
            break;
        case CrosshairStyle::None: break;
        default: drawShape(centreX, centreY); break;
    }
}

void Crosshair::drawShape(float centreX, float centreY) const {
    const float half = drawnSize / 2.0f;
    // A sixteenth of the size, but at least 2 pixels: size 64 gives 4, while size 16 would give 1
    // and is raised to 2.
    const float thickness = std::max(2.0f, drawnSize / 16.0f);
    switch (style) {
        case CrosshairStyle::Cross:
            al_draw_line(centreX - half, centreY, centreX + half, centreY, *colour, thickness);
            al_draw_line(centreX, centreY - half, centreX, centreY + half, *colour, thickness);
            break;
        case CrosshairStyle::Circle:
            // The stroke straddles the radius, so half of it is taken off to keep the outer edge
            // within the size: for 64, radius 30 plus 2 reaches 32.
            al_draw_circle(centreX, centreY, half - thickness / 2.0f, *colour, thickness);
            break;
        case CrosshairStyle::Dot:
            al_draw_filled_circle(centreX, centreY, half / 4.0f, *colour);
            break;
        default: break;
    }
}

Target::Target(int width, int height) : GameObject(0.0f, 0.0f, width, height) {
    image = loadImage(gameFile("target.png").c_str(), imageWidth, imageHeight);
    if (!image) std::fputs("Cannot load Target with path: target.png\n", stdout);
}

void Target::draw() { drawScaled(image.get(), imageWidth, imageHeight, x, y, width, height); }
