#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The game reads its files (font, pictures, sounds) from one folder: the
// first of these that holds its font, tahoma.ttf, without which it cannot
// start: the working directory (as it always has), the program's own
// folder (the build tree's game/), the installed data folder
// (share/gallery beside libexec/gallery).
std::vector<std::filesystem::path> gameFileFolders();

// The path by which to open `name`, one of the game's own files: `name`
// itself when the working directory is the folder (or none is), else in
// the folder found.
std::string gameFile(const std::string& name);

// "gallery: looked for tahoma.ttf in A, B and C": the line, without its end,
// for when no folder holds the font.
std::string whereTheFontWasLookedFor();
