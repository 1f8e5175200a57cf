/*
 * Maps modes to their fixed names and titles, and maps text back by comparing its letters with
 * those of each mode's name, so titles need no table of their own.
 */
#include "arcade_mode.h"

#include <cctype>
#include <string>

std::string_view modeName(ArcadeMode mode) {
    switch (mode) {
        case ArcadeMode::Classic: return "classic";
        case ArcadeMode::Moving: return "moving";
        case ArcadeMode::Precision: return "precision";
        case ArcadeMode::QuickDraw: return "quick-draw";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "classic";
}

std::string_view modeTitle(ArcadeMode mode) {
    switch (mode) {
        case ArcadeMode::Classic: return "CLASSIC";
        case ArcadeMode::Moving: return "MOVING";
        case ArcadeMode::Precision: return "PRECISION";
        case ArcadeMode::QuickDraw: return "QUICK DRAW";
    }
    return "CLASSIC";
}

std::optional<ArcadeMode> modeNamed(std::string_view text) {
    // Letters alone, in lower case: "Quick Draw", "quick-draw" and
    // "quickdraw" are one.
    auto letters = [](std::string_view name) {
        std::string kept;
        // Digits, spaces and signs all drop out, so "Classic 2" also becomes "classic".
        for (const char c : name)
            if (std::isalpha(static_cast<unsigned char>(c)) != 0)
                kept += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return kept;
    };
    const std::string wanted = letters(text);
    // Text without letters, such as "42", reduces to nothing and names no mode.
    for (const ArcadeMode mode : kArcadeModes)
        if (!wanted.empty() && letters(modeName(mode)) == wanted) return mode;
    return std::nullopt;
}
