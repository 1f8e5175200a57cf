#include "sprite_pictures.h"

#include <array>

#include <allegro5/allegro_primitives.h>

#include "game_colours.h"
#include "pixel_filters.h"

namespace {

// Runs `draw` with drawing coordinates in units of the final picture, on a
// transparent bitmap `supersample` times larger, and filters the result down.
template <typename Draw>
BitmapOwner drawSupersampled(int size, int supersample, Draw draw) {
    BitmapOwner large = createTransparentMemoryBitmap(size * supersample, size * supersample);
    if (!large) {
        return large;
    }
    ALLEGRO_BITMAP* previousTarget = al_get_target_bitmap();
    al_set_target_bitmap(large.get());
    ALLEGRO_TRANSFORM scale;
    al_identity_transform(&scale);
    al_scale_transform(&scale, static_cast<float>(supersample), static_cast<float>(supersample));
    al_use_transform(&scale);
    draw(static_cast<float>(size));
    al_set_target_bitmap(previousTarget);
    return downsample(large.get(), supersample);
}

// The crosshair on a square of `side` units at the origin, in one colour.
void drawCrosshairShape(float side, ALLEGRO_COLOR colour) {
    const float c = side / 2.0f;
    const float ringRadius = side * 0.31f;
    const float ringThickness = side * 0.055f;
    const float armThickness = side * 0.045f;
    const float armOuter = side * 0.44f;  // leaves a transparent margin
    const float armInner = side * 0.11f;  // gap around the aim point
    al_draw_circle(c, c, ringRadius, colour, ringThickness);
    al_draw_line(c, c - armOuter, c, c - armInner, colour, armThickness);
    al_draw_line(c, c + armInner, c, c + armOuter, colour, armThickness);
    al_draw_line(c - armOuter, c, c - armInner, c, colour, armThickness);
    al_draw_line(c + armInner, c, c + armOuter, c, colour, armThickness);
    al_draw_filled_circle(c, c, side * 0.03f, colour);
}

ALLEGRO_COLOR mapped(Rgb8 colour) { return al_map_rgb(colour.red, colour.green, colour.blue); }

ALLEGRO_COLOR crosshairColour(CrosshairColour colour) {
    return mapped(kPlayerColours[colour == CrosshairColour::SecondPlayer ? 1 : 0]);
}

// The target on a square of `side` units at the origin.
void drawTargetShape(float side) {
    struct Disc {
        float radiusShare;  // of half the side
        ALLEGRO_COLOR colour;
    };
    // Drawn from the outside in, each disc over the previous one.
    const std::array<Disc, 5> discs{{
        {1.0f, mapped(kTargetOuterBlue)},
        {0.8f, mapped(kBackgroundWhite)},
        {0.6f, mapped(kTargetInnerBlue)},
        {0.4f, mapped(kBackgroundWhite)},
        {0.2f, mapped(kTargetGold)},
    }};
    const float c = side / 2.0f;
    for (const Disc& disc : discs) {
        al_draw_filled_circle(c, c, c * disc.radiusShare, disc.colour);
    }
}

}  // namespace

BitmapOwner drawCrosshairPicture(int size, int supersample, CrosshairColour colour) {
    return drawSupersampled(size, supersample, [colour](float side) {
        drawCrosshairShape(side, crosshairColour(colour));
    });
}

BitmapOwner drawTargetPicture(int size, int supersample) {
    return drawSupersampled(size, supersample, drawTargetShape);
}

BitmapOwner drawIconPicture(int size, int supersample) {
    return drawSupersampled(size, supersample, [](float side) {
        drawTargetShape(side);
        drawCrosshairShape(side, crosshairColour(CrosshairColour::FirstPlayer));
    });
}
