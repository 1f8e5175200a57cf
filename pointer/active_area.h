#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pointer_output.h"

// The part of the output the board aims over (--area WxH+X+Y, --aspect W:H):
// a 4:3 game on a 16:9 screen. The aim, the calibration's points and the
// saved fit cover the rectangle; a shot outside it is the off-screen shot.

// A rectangle of the output, in its own units.
struct PointerRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PointerRect&) const = default;
};

// "WxH+X+Y" (W, H > 0; X, Y >= 0); nothing when it is not that.
std::optional<PointerRect> parseArea(const std::string& text);
// "W:H" (both > 0), as a width and height.
std::optional<PointerExtent> parseAspect(const std::string& text);

// "WxH+X+Y" again.
std::string areaText(const PointerRect& area);

// The largest rectangle of `aspect`'s shape centred on `screen`.
PointerRect centredAspect(PointerExtent screen, PointerExtent aspect);

// A rectangle of `pixels` (a screen of that many pixels) in the units of an
// output that spans the same screen with `units`.
PointerRect inUnits(const PointerRect& area, PointerExtent pixels, PointerExtent units);

// Whether `area` lies within an extent.
bool fitsIn(const PointerRect& area, PointerExtent extent);

// `output` seen through `area`: its extent is the area's size, its places
// are the area's (0, 0 its corner). `output` outlives it.
std::unique_ptr<PointerOutput> areaOf(PointerOutput& output, const PointerRect& area);
