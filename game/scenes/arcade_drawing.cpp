/*
 * Draws ring targets and lines of text on Allegro's current target bitmap. Both ring drawings
 * paint filled discs from the largest down, so that each smaller disc leaves a band of the one
 * beneath visible, and end with a black outline. The precision picture runs that drawing once into
 * a bitmap the caller keeps; later calls only copy it.
 */
#include "arcade_drawing.h"

#include <allegro5/allegro_primitives.h>

#include <cmath>

#include "game_colours.h"
#include "timed_match.h"

// The game's red for texts, as the calibration's notices.
ALLEGRO_COLOR arcadeRed() { return al_map_rgb(255, 0, 0); }
// The drawn targets' rings, black and grey, and precision's centre in
// orange: none of them the crosshair's red or the target picture's blue.
ALLEGRO_COLOR ringDark() { return al_map_rgb(30, 30, 30); }
ALLEGRO_COLOR ringLight() { return al_map_rgb(205, 205, 205); }
ALLEGRO_COLOR arcadeOrange() { return al_map_rgb(245, 140, 0); }
ALLEGRO_COLOR arcadeBlack() { return al_map_rgb(0, 0, 0); }

ALLEGRO_COLOR arcadePlayerColour(int player) {
    // Any player other than 1 gets entry 0, so the index stays in range.
    const auto& colour = kPlayerColours[player == 1 ? 1 : 0];
    return al_map_rgb(colour.red, colour.green, colour.blue);
}

void drawRingTarget(Point centre, double radius, int rings) {
    for (int ring = 0; ring < rings; ++ring) {
        // With radius 100 and 5 rings the discs have radii 100, 80, 60, 40 and 20.
        const double r = radius * (rings - ring) / rings;
        const ALLEGRO_COLOR colour = ring % 2 == 0 ? ringDark() : ringLight();
        al_draw_filled_circle(static_cast<float>(centre.x), static_cast<float>(centre.y),
                              static_cast<float>(r), colour);
    }
    al_draw_circle(static_cast<float>(centre.x), static_cast<float>(centre.y),
                   static_cast<float>(radius), arcadeBlack(), 2.0f);
}

void drawPrecisionTarget(Point centre, double scale) {
    // Counts down to 0 with an unsigned index: the test comes before the decrement. Outer radii
    // must grow with the index, or a later disc would hide earlier ones.
    for (std::size_t ring = kPrecisionRings.size(); ring-- > 0;) {
        const ALLEGRO_COLOR colour =
            ring == 0 ? arcadeOrange() : (ring % 2 == 0 ? ringDark() : ringLight());
        al_draw_filled_circle(static_cast<float>(centre.x), static_cast<float>(centre.y),
                              static_cast<float>(kPrecisionRings[ring].outerRadius * scale),
                              colour);
    }
    al_draw_circle(static_cast<float>(centre.x), static_cast<float>(centre.y),
                   static_cast<float>(kPrecisionRadius * scale), arcadeBlack(), 1.5f);
}

void drawPrecisionPicture(BitmapOwner& picture, Point centre) {
    // Rounded up to an even size with two spare pixels on each side, which hold the outline's
    // outer half: a radius of 60.5 would give 126.
    const int size = static_cast<int>(std::ceil(kPrecisionRadius)) * 2 + 4;
    if (!picture) {
        picture.reset(al_create_bitmap(size, size));
        if (!picture) {
            // Without a bitmap the target is drawn directly, and the next call tries again.
            drawPrecisionTarget(centre);
            return;
        }
        // Remembered and put back below; otherwise all later drawing would land in the picture.
        ALLEGRO_BITMAP* const screen = al_get_target_bitmap();
        al_set_target_bitmap(picture.get());
        // A new bitmap's contents are undefined; transparent corners let the background show
        // through.
        al_clear_to_color(al_map_rgba(0, 0, 0, 0));
        drawPrecisionTarget({size / 2.0, size / 2.0});
        al_set_target_bitmap(screen);
    }
    al_draw_bitmap(picture.get(), static_cast<float>(centre.x - size / 2.0),
                   static_cast<float>(centre.y - size / 2.0), 0);
}

void drawCentredText(const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, double x, double y,
                     const std::string& text) {
    al_draw_text(font, colour, static_cast<float>(x), static_cast<float>(y), ALLEGRO_ALIGN_CENTRE,
                 text.c_str());
}

void drawText(const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, double x, double y,
              const std::string& text) {
    al_draw_text(font, colour, static_cast<float>(x), static_cast<float>(y), ALLEGRO_ALIGN_LEFT,
                 text.c_str());
}
