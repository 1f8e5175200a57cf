#pragma once

// Where a picture of fixed proportions goes on a screen of other
// proportions: as large as the screen allows, centred, the rest left as
// bars. Pure; any thread.
struct Letterbox {
    float scale = 1.0f;  // screen pixels per picture pixel, the same on both axes
    // The picture's rectangle on the screen, whole pixels.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The picture (`pictureWidth` x `pictureHeight`, both above 0) fitted into
// a screen of `screenWidth` x `screenHeight` (both above 0). A screen of
// the picture's own size gives scale 1 and no bars.
Letterbox fitLetterbox(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);

// A point of the screen in the picture's own pixels: the inverse of drawing
// the picture scaled by `box.scale` and moved to (`box.left`, `box.top`).
// Points on the bars come out beyond the picture's edges. Both the game,
// which draws through the box, and the software board, which reads the
// pointer through it, use this one geometry.
struct PicturePoint {
    double x = 0.0;
    double y = 0.0;
};
PicturePoint pictureAt(const Letterbox& box, double screenX, double screenY);
