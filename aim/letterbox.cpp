/*
 * Scales a picture by the smaller of the two side ratios, centres it, and maps screen points back
 * through the same box.
 */
#include "letterbox.h"

#include <algorithm>
#include <cmath>

Letterbox fitLetterbox(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight) {
    Letterbox box;
    // A 1280 x 720 picture on 1920 x 1200 has ratios 1.5 and 1.67; 1.5 wins, giving 1920 x 1080
    // with top 60.
    box.scale = std::min(static_cast<float>(screenWidth) / static_cast<float>(pictureWidth),
                         static_cast<float>(screenHeight) / static_cast<float>(pictureHeight));
    // The side that sets the scale fills the screen exactly; the other is rounded.
    box.width = std::min(screenWidth, static_cast<int>(std::lround(pictureWidth * box.scale)));
    box.height = std::min(screenHeight, static_cast<int>(std::lround(pictureHeight * box.scale)));
    // Integer halving puts an odd spare pixel on the right or bottom.
    box.left = (screenWidth - box.width) / 2;
    box.top = (screenHeight - box.height) / 2;
    return box;
}

PicturePoint pictureAt(const Letterbox& box, double screenX, double screenY) {
    return {(screenX - box.left) / box.scale, (screenY - box.top) / box.scale};
}
