#pragma once

#include "memory_bitmap.h"

// The game's two pictures, drawn with the primitives add-on onto memory
// bitmaps at `supersample` times their size and box-filtered down, so that
// edges are smooth. Colours are premultiplied, as Allegro keeps them; the
// caller owns the returned bitmap. Empty handle if a bitmap cannot be made.
//
// The colours are chosen so that a screenshot tells the pictures apart from
// each other and from a white background with black text: the crosshair is
// red only (the second player's sky blue only), the target is blue, white
// and gold, with no red and no sky blue (colour/game_colours.h).

// The first player's crosshair and the second's, told apart by colour alone.
enum class CrosshairColour { FirstPlayer, SecondPlayer };

// A ring with four arms and a centre dot on a transparent square.
BitmapOwner drawCrosshairPicture(int size, int supersample,
                                 CrosshairColour colour = CrosshairColour::FirstPlayer);

// Concentric rings, dark blue, white, blue, white, around a gold bull's-eye;
// transparent outside the outer ring.
BitmapOwner drawTargetPicture(int size, int supersample);

// The desktop icon: the crosshair over the target.
BitmapOwner drawIconPicture(int size, int supersample);
