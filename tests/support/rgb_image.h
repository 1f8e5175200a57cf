#pragma once

#include <cstdint>
#include <vector>

namespace screen {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A rectangle of pixels: columns left .. left + width - 1, rows top .. top + height - 1.
struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return left + width; }   // one past the last column
    int bottom() const { return top + height; }  // one past the last row

    friend bool operator==(const Box&, const Box&) = default;
};

// True when the two boxes share a pixel.
inline bool overlaps(const Box& a, const Box& b) {
    return !a.empty() && !b.empty() && a.left < b.right() && b.left < a.right() &&
           a.top < b.bottom() && b.top < a.bottom();
}

// An opaque RGB picture held by value, rows top to bottom, 3 bytes a pixel.
// A plain value type: copy it freely, no thread affinity. Coordinates given
// to at()/set() must lie inside the image.
class RgbImage {
public:
    RgbImage() = default;
    RgbImage(int width, int height, Rgb fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Box bounds() const { return Box{0, 0, width_, height_}; }

    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb colour);
    void fill(const Box& box, Rgb colour);  // clipped to the image

    // Row-major R, G, B bytes, width() * 3 bytes a row.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace screen
