#pragma once

#include <array>
#include <optional>
#include <string_view>

// The arcade's modes, in the menu's order.
enum class ArcadeMode { Classic, Moving, Precision, QuickDraw };

inline constexpr std::array<ArcadeMode, 4> kArcadeModes{
    ArcadeMode::Classic, ArcadeMode::Moving, ArcadeMode::Precision, ArcadeMode::QuickDraw};

// The name kept in the score file and taken by --mode: "classic", "moving",
// "precision", "quick-draw".
std::string_view modeName(ArcadeMode mode);
// As the menu and the results show it: "CLASSIC", ..., "QUICK DRAW".
std::string_view modeTitle(ArcadeMode mode);
// The mode of a name or title, in any case; "quick draw" and "quickdraw"
// serve as well as "quick-draw".
std::optional<ArcadeMode> modeNamed(std::string_view text);
