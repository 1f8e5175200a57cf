/*
 * Answers questions about a screenshot by visiting its pixels: where a colour class lies, what
 * share it takes, and where two images differ. Matching pixels go into RegionBuilder, which keeps
 * coordinate sums for the centroid and leaves count and bounds to BoundsBuilder; compareImages()
 * uses the latter alone. colourShare() builds on findColour(), and isMostlyWhite() on
 * colourShare().
 */
#include "support/image_queries.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace screen {

namespace {

// The overlap of both boxes. Where there is none, a negative width or height becomes 0, so a scan
// over the result visits nothing: left 50 against right 40 gives width 0.
Box clipped(const Box& box, const Box& limits) {
    const int left = std::max(box.left, limits.left);
    const int top = std::max(box.top, limits.top);
    const int right = std::min(box.right(), limits.right());
    const int bottom = std::min(box.bottom(), limits.bottom());
    return Box{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// Grows a bounding box point by point; empty until the first point.
class BoundsBuilder {
public:
    void add(int x, int y) {
        if (count_ == 0) {
            minX_ = maxX_ = x;
            minY_ = maxY_ = y;
        } else {
            minX_ = std::min(minX_, x);
            maxX_ = std::max(maxX_, x);
            minY_ = std::min(minY_, y);
            maxY_ = std::max(maxY_, y);
        }
        ++count_;
    }
    long count() const { return count_; }
    Box box() const {
        // Both ends are inside the box, hence the + 1: columns 3 to 5 make a width of 3.
        return count_ == 0 ? Box{} : Box{minX_, minY_, maxX_ - minX_ + 1, maxY_ - minY_ + 1};
    }

private:
    long count_ = 0;
    int minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

// Grows a ColourRegion point by point.
class RegionBuilder {
public:
    void add(int x, int y) {
        bounds_.add(x, y);
        sumX_ += x;
        sumY_ += y;
    }
    ColourRegion region() const {
        ColourRegion region;
        region.pixelCount = bounds_.count();
        region.bounds = bounds_.box();
        // Without pixels the centroid keeps its default, which avoids dividing by zero.
        if (region.pixelCount > 0) {
            region.centroidX = sumX_ / static_cast<double>(region.pixelCount);
            region.centroidY = sumY_ / static_cast<double>(region.pixelCount);
        }
        return region;
    }

private:
    BoundsBuilder bounds_;
    double sumX_ = 0.0;
    double sumY_ = 0.0;
};

}  // namespace

ColourRegion findColour(const RgbImage& image, ColourClass colourClass, std::optional<Box> area) {
    const Box scan = clipped(area.value_or(image.bounds()), image.bounds());
    RegionBuilder region;
    for (int y = scan.top; y < scan.bottom(); ++y) {
        for (int x = scan.left; x < scan.right(); ++x) {
            if (matches(colourClass, image.at(x, y))) region.add(x, y);
        }
    }
    return region.region();
}

// Like findColour() over the whole image, but leaves out connected groups under `smallestPiece`
// pixels, so stray specks do not stretch the bounds or pull the centroid. Pixels touching at a
// corner belong to one piece.
ColourRegion findColourPieces(const RgbImage& image, ColourClass colourClass, long smallestPiece) {
    const int width = image.width();
    const int height = image.height();
    const auto index = [width](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    };
    std::vector<bool> matching(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            matching[index(x, y)] = matches(colourClass, image.at(x, y));
    }
    RegionBuilder region;
    std::vector<std::pair<int, int>> piece;
    std::vector<std::pair<int, int>> pending;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!matching[index(x, y)]) continue;
            // Takes the whole piece out of `matching` as it goes.
            piece.clear();
            pending.assign(1, {x, y});
            // Cleared when queued, not when visited, so a pixel with several matching neighbours
            // enters `pending` just once.
            matching[index(x, y)] = false;
            while (!pending.empty()) {
                const auto [px, py] = pending.back();
                pending.pop_back();
                piece.emplace_back(px, py);
                // The limits cut the 3 by 3 neighbourhood at the image's edges; the centre is
                // already cleared and is skipped.
                for (int ny = std::max(py - 1, 0); ny <= std::min(py + 1, height - 1); ++ny) {
                    for (int nx = std::max(px - 1, 0); nx <= std::min(px + 1, width - 1); ++nx) {
                        if (!matching[index(nx, ny)]) continue;
                        matching[index(nx, ny)] = false;
                        pending.emplace_back(nx, ny);
                    }
                }
            }
            // The size is known only now, which is why the pixels were held back in `piece`.
            if (static_cast<long>(piece.size()) < smallestPiece) continue;
            for (const auto& [px, py] : piece) region.add(px, py);
        }
    }
    return region.region();
}

double colourShare(const RgbImage& image, ColourClass colourClass) {
    const long total = static_cast<long>(image.width()) * image.height();
    if (total == 0) {
        return 0.0;
    }
    return static_cast<double>(findColour(image, colourClass).pixelCount) /
           static_cast<double>(total);
}

bool isMostlyWhite(const RgbImage& image, double minimumShare) {
    // The width test matters for a minimumShare of 0, which an empty image's share of 0.0 would
    // otherwise meet.
    return image.width() > 0 && colourShare(image, ColourClass::White) >= minimumShare;
}

ImageDifference compareImages(const RgbImage& first, const RgbImage& second, int tolerance) {
    ImageDifference difference;
    if (first.width() != second.width() || first.height() != second.height()) {
        // With unequal sizes no pixels are paired; the larger area counts as the difference, so
        // 10x10 against 8x20 gives 160.
        difference.differingPixels = std::max(static_cast<long>(first.width()) * first.height(),
                                              static_cast<long>(second.width()) * second.height());
        return difference;
    }
    difference.sameSize = true;
    BoundsBuilder bounds;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const Rgb a = first.at(x, y);
            const Rgb b = second.at(x, y);
            // One channel beyond the tolerance is enough: with 10, a step from 100 to 110 passes
            // and one to 111 differs.
            if (std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance ||
                std::abs(a.b - b.b) > tolerance) {
                bounds.add(x, y);
            }
        }
    }
    difference.differingPixels = bounds.count();
    difference.bounds = bounds.box();
    return difference;
}

}  // namespace screen
