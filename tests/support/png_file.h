#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/rgb_image.h"

namespace screen {

// PNG files for screenshots that people look at (failure artefacts) and for
// reference pictures. Any thread; no state. Failures answer false/empty.

// Writes `image` as an 8-bit RGB PNG.
bool savePng(const RgbImage& image, const std::filesystem::path& path);

// Reads a PNG of any kind; transparent parts are composed over white, as
// the game's white background would show them.
std::optional<RgbImage> loadPng(const std::filesystem::path& path);

// Saves `image` as `directory`/`name`.png, creating the directory if needed.
// Answers the file's path, or an empty path on failure.
std::filesystem::path saveScreenshot(const RgbImage& image, const std::filesystem::path& directory,
                                     const std::string& name);

}  // namespace screen
