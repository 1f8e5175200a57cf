/*
 * Keeps a picture as one row-major byte vector, with offsetOf turning coordinates into an index
 * for at() and set(). Neither of those checks its coordinates; fill() clips its box first, so it
 * can call set() freely.
 */
#include "support/rgb_image.h"

#include <algorithm>

namespace screen {

namespace {

// In a picture 40 wide, (5, 6) gives (6 * 40 + 5) * 3 = 735. Widening before the multiplication
// keeps large pictures from overflowing int.
std::size_t offsetOf(int width, int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(x)) *
           3;
}

}  // namespace

RgbImage::RgbImage(int width, int height, Rgb fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytes_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3) {
    this->fill(bounds(), fill);
}

Rgb RgbImage::at(int x, int y) const {
    const std::size_t i = offsetOf(width_, x, y);
    return Rgb{bytes_[i], bytes_[i + 1], bytes_[i + 2]};
}

void RgbImage::set(int x, int y, Rgb colour) {
    const std::size_t i = offsetOf(width_, x, y);
    bytes_[i] = colour.r;
    bytes_[i + 1] = colour.g;
    bytes_[i + 2] = colour.b;
}

void RgbImage::fill(const Box& box, Rgb colour) {
    // A box wholly outside leaves nothing to loop over: Box{-10, -10, 5, 5} gives left 0 and right
    // -5.
    const int left = std::max(box.left, 0);
    const int top = std::max(box.top, 0);
    const int right = std::min(box.right(), width_);
    const int bottom = std::min(box.bottom(), height_);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            set(x, y, colour);
        }
    }
}

}  // namespace screen
