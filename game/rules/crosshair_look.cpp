/*
 * Turns the text of a player's crosshair choices into a CrosshairLook. The two parsers recognise
 * styles and colours; the three setters wrap them and the size check in one form of answer, empty
 * for success or else the reason for refusal. Each text is checked before the look is written, so
 * a refused choice leaves the earlier one standing.
 */
#include "crosshair_look.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "game_colours.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast is needed because tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

}  // namespace

bool parseCrosshairStyle(const std::string& text, CrosshairLook& look, std::string& problem) {
    static const std::array<std::pair<const char*, CrosshairStyle>, 5> named{{
        {"picture", CrosshairStyle::Picture},
        {"cross", CrosshairStyle::Cross},
        {"circle", CrosshairStyle::Circle},
        {"dot", CrosshairStyle::Dot},
        {"none", CrosshairStyle::None},
    }};
    // Names go before files, so a picture file called "dot" has to be given as "./dot".
    for (const auto& [name, style] : named) {
        if (text == name) {
            look.style = style;
            // A path left from an earlier choice would make two looks of the same style compare
            // unequal.
            look.file.clear();
            return true;
        }
    }
    // With the error code a path that cannot be examined is refused like a missing one, without an
    // exception.
    std::error_code error;
    if (text.empty() || !std::filesystem::is_regular_file(text, error)) {
        problem =
            "wants a style (" + std::string(kCrosshairStyleNames) + ") or a PNG file, not " + text;
        return false;
    }
    look.style = CrosshairStyle::File;
    look.file = text;
    return true;
}

std::optional<Rgb8> parseColour(std::string_view text) {
    static const std::array<std::pair<std::string_view, Rgb8>, 10> named{{
        {"black", {0, 0, 0}},
        {"white", {255, 255, 255}},
        {"red", kPlayerColours[0]},
        {"green", {0, 150, 0}},
        {"blue", {0, 60, 220}},
        {"yellow", {255, 220, 0}},
        {"cyan", {0, 220, 220}},
        {"magenta", {220, 0, 220}},
        {"orange", {255, 140, 0}},
        {"sky-blue", kPlayerColours[1]},
    }};
    for (const auto& [name, colour] : named)
        if (text == name) return colour;
    // Dropped only after the names were tried, so "#red" is not red: the three characters left
    // fail the length test.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::array<std::uint8_t, 3> channels{};
    for (std::size_t i = 0; i < 3; ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Two digits make one channel: "1E" gives 1 * 16 + 14 = 30.
        channels[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Rgb8{channels[0], channels[1], channels[2]};
}

std::string setCrosshairStyle(const std::string& text, CrosshairLook& look) {
    std::string problem;
    return parseCrosshairStyle(text, look, problem) ? std::string() : problem;
}

std::string setCrosshairColour(const std::string& text, CrosshairLook& look) {
    const std::optional<Rgb8> colour = parseColour(text);
    if (!colour) return "wants a colour (#RRGGBB or a name such as sky-blue), not " + text;
    look.colour = colour;
    return {};
}

std::string setCrosshairSize(const std::string& text, CrosshairLook& look) {
    char* end = nullptr;
    const long size = std::strtol(text.c_str(), &end, 10);
    // strtol would skip leading spaces and accept a sign, so the first character must be a digit.
    // The end test refuses "96px", and a number too large for long comes back as its largest
    // value, which the range refuses.
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) == 0 || *end != '\0' ||
        size < kLeastCrosshairSize || size > kMostCrosshairSize) {
        return "wants a size in pixels from " + std::to_string(kLeastCrosshairSize) + " to " +
               std::to_string(kMostCrosshairSize) + ", not " + text;
    }
    look.size = static_cast<int>(size);
    return {};
}
