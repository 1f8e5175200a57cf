#include "sprites.h"

#include <cstdio>

#include "image_file.h"

namespace {

// Loads `path`; on success also reports the image's own size.
BitmapOwner loadImage(const char* path, std::int32_t& imageWidth, std::int32_t& imageHeight) {
    BitmapOwner image = loadPngImage(path);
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

}  // namespace

GameObject::GameObject(float x, float y, int width, int height)
    : x(x), y(y), width(static_cast<float>(width)), height(static_cast<float>(height)) {}

void GameObject::setPosition(float newX, float newY) {
    x = newX;
    y = newY;
}

Crosshair::Crosshair(const char* path, int width, int height)
    : GameObject(0.0f, 0.0f, width, height) {
    image = loadImage(path, imageWidth, imageHeight);
    if (!image) std::printf("Cannot load Crosshair with path: %s\n", path);
}

void Crosshair::draw() { drawScaled(image.get(), imageWidth, imageHeight, x, y, width, height); }

Target::Target(int width, int height) : GameObject(0.0f, 0.0f, width, height) {
    image = loadImage("target.png", imageWidth, imageHeight);
    if (!image) std::fputs("Cannot load Target with path: target.png\n", stdout);
}

void Target::draw() { drawScaled(image.get(), imageWidth, imageHeight, x, y, width, height); }
