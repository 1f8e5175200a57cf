#pragma once

#include <filesystem>

// Where the build put what the end-to-end tests use. The paths come from the
// build (compile definitions of the test targets).

// The `gallery` program.
inline std::filesystem::path galleryProgram() { return GAME_E2E_GALLERY_PROGRAM; }

// The directory the game runs from: tahoma.ttf, crosshair_red.png, target.png.
inline std::filesystem::path gameAssetDir() { return GAME_E2E_ASSET_DIR; }

// Screenshots and console output of failed tests, for a person to look at.
inline std::filesystem::path artifactDir() { return GAME_E2E_ARTIFACT_DIR; }
