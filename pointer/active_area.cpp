/*
 * Turns area and aspect texts into rectangles, converts rectangles from pixels to an output's
 * units, and wraps an output so that its places count from the area's corner. The parsers answer
 * nothing for malformed text. The geometry checks nothing: centredAspect and inUnits divide by the
 * sizes they are given, so none of these may be zero. areaOf does not test bounds either; fitsIn
 * is the separate test for that.
 */
#include "active_area.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Changes only the extent, the places and the description; buttons, records, errors and the
// descriptor are the wrapped output's own.
class AreaOutput final : public PointerOutput {
public:
    AreaOutput(PointerOutput& output, const PointerRect& area) : output_(output), area_(area) {}

    PointerExtent extent() const override { return {area_.width, area_.height}; }
    // Shifts without clamping: over 1440x1080+240+0, place 0, 0 becomes 240, 0 on the wrapped
    // output.
    bool moveTo(int x, int y) override { return output_.moveTo(area_.x + x, area_.y + y); }
    bool setButton(PointerButton button, bool down) override {
        return output_.setButton(button, down);
    }
    bool endRecord() override { return output_.endRecord(); }
    const std::string& lastError() const override { return output_.lastError(); }
    int fd() const override { return output_.fd(); }
    bool canTakeRecord() override { return output_.canTakeRecord(); }
    bool takeWhatCame() override { return output_.takeWhatCame(); }
    bool inScreenPixels() const override { return output_.inScreenPixels(); }
    std::string describe() const override {
        return output_.describe() + " over " + areaText(area_);
    }

private:
    PointerOutput& output_;
    PointerRect area_;
};

// A whole number of up to 7 digits at `text`; advances it.
std::optional<int> number(const char*& text) {
    int value = 0;
    int digits = 0;
    while (*text >= '0' && *text <= '9' && digits < 7) {
        value = value * 10 + (*text - '0');
        ++text;
        ++digits;
    }
    // Seven digits keep the value within 9999999, far from int's limit; an eighth refuses the
    // whole number instead of being left for the caller.
    if (digits == 0 || (*text >= '0' && *text <= '9')) return std::nullopt;
    return value;
}

}  // namespace

std::optional<PointerRect> parseArea(const std::string& text) {
    const char* at = text.c_str();
    const auto width = number(at);
    // The test for a separator also stops at the text's end: a '\0' there differs from 'x', so
    // nothing past it is read.
    if (!width || *at++ != 'x') return std::nullopt;
    const auto height = number(at);
    if (!height || *at++ != '+') return std::nullopt;
    const auto x = number(at);
    if (!x || *at++ != '+') return std::nullopt;
    const auto y = number(at);
    if (!y || *at != '\0' || *width == 0 || *height == 0) return std::nullopt;
    return PointerRect{*x, *y, *width, *height};
}

std::optional<PointerExtent> parseAspect(const std::string& text) {
    const char* at = text.c_str();
    const auto width = number(at);
    if (!width || *at++ != ':') return std::nullopt;
    const auto height = number(at);
    if (!height || *at != '\0' || *width == 0 || *height == 0) return std::nullopt;
    return PointerExtent{*width, *height};
}

std::string areaText(const PointerRect& area) {
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d+%d+%d", area.width, area.height, area.x, area.y);
    return text;
}

PointerRect centredAspect(PointerExtent screen, PointerExtent aspect) {
    // Width-bound or height-bound, whichever keeps the rectangle on the screen.
    int width = screen.width;
    // Tries the full width first: 4:3 on 1920x1080 would need a height of 1440, so the height
    // becomes 1080, the width 1440 and the left edge 240.
    auto height = static_cast<int>(
        std::lround(static_cast<double>(screen.width) * aspect.height / aspect.width));
    if (height > screen.height) {
        height = screen.height;
        width = static_cast<int>(
            std::lround(static_cast<double>(screen.height) * aspect.width / aspect.height));
    }
    // An extreme shape can round to nothing: 9999999:1 on a width of 1920 gives height 0, raised
    // here to 1.
    width = std::clamp(width, 1, screen.width);
    height = std::clamp(height, 1, screen.height);
    return PointerRect{(screen.width - width) / 2, (screen.height - height) / 2, width, height};
}

PointerRect inUnits(const PointerRect& area, PointerExtent pixels, PointerExtent units) {
    const auto scale = [](int value, int from, int to) {
        return static_cast<int>(std::lround(static_cast<double>(value) * to / from));
    };
    // With 1920 pixels spanning 65536 units, x 240 becomes 8192 and width 1440 becomes 49152. A
    // size that rounds to 0 is kept at 1, so the area never becomes empty.
    return PointerRect{scale(area.x, pixels.width, units.width),
                       scale(area.y, pixels.height, units.height),
                       std::max(1, scale(area.width, pixels.width, units.width)),
                       std::max(1, scale(area.height, pixels.height, units.height))};
}

bool fitsIn(const PointerRect& area, PointerExtent extent) {
    // Added as long long, since a large offset plus a size could overflow int.
    return area.width > 0 && area.height > 0 && area.x >= 0 && area.y >= 0 &&
           static_cast<long long>(area.x) + area.width <= extent.width &&
           static_cast<long long>(area.y) + area.height <= extent.height;
}

std::unique_ptr<PointerOutput> areaOf(PointerOutput& output, const PointerRect& area) {
    return std::make_unique<AreaOutput>(output, area);
}
