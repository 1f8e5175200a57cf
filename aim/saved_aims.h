#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "aim_fit.h"

// The fitted aims saved between runs, one per board, in a key file of the
// game's own:
//
//   [gallery aim]
//   format=2
//   last=1-2.3
//
//   [board 1-2.3]
//   yaw-scale=1.2377
//   yaw-foot-angle=-4
//   ...
//
// Scales and foot pixels are kept in fractions of the screen's width (yaw)
// and height (pitch), so that a fit is not tied to one screen size; each
// SavedAims answers and takes fits in the units of its own screen. Files of
// format 1 held them in pixels of the game's 1280 x 720 window; they are
// still read, and the next save writes the whole file anew as format 2.
//
// A board is known by its place on the bus (bus and port path, "1-2.3"): it
// has no serial number. `last` names the board whose fit was saved last,
// which stands in for a board seen for the first time. Main thread.
//
// A program that keeps no centre shot of its own saves the centre reading
// with the fit (centre-yaw, centre-pitch); the game neither writes nor
// reads them.

// The reading that pointed at the middle when a fit was saved.
struct AimCentre {
    double yaw = 0.0;
    double pitch = 0.0;
};

// The screen of format 1 files: the game's window.
inline constexpr ScreenExtent kFormatOneScreen{1280.0, 720.0};
// A screen whose units are the fractions themselves.
inline constexpr ScreenExtent kFractionsScreen{1.0, 1.0};

// How long a save waits for another program's lock on the folder.
inline constexpr std::chrono::seconds kLockPatience{2};

class SavedAims {
public:
    // Fits for a screen of `screen` units; the one-argument form is for the
    // game's 1280 x 720 window.
    explicit SavedAims(std::filesystem::path file, ScreenExtent screen = kFormatOneScreen);

    // The fit saved for `board`, else the last one saved; nothing when there
    // is none. A file that cannot be read, is damaged or is not the game's,
    // or a fit no seat can give (a scale beyond a screen of +-89.5 degrees,
    // a centre reading beyond the board's +-999.99), is not used: `problem`
    // then holds the line its program prints ("Ignoring the saved aim in
    // FILE: why", no newline); else it is left empty.
    std::optional<AimFit> load(const std::string& board, std::string& problem);

    // Saves `fit` for `board` and makes it the last one, keeping the sound
    // fits of the other boards (a file that is not the game's is replaced
    // whole, a damaged fit dropped). Writes a temporary file and renames it
    // over the old one, so that a crash leaves the old file whole. False,
    // with `problem` the line its program prints ("Cannot save the aim to
    // FILE: why", no newline), when it cannot be written, or when another
    // program holds the folder's lock longer than kLockPatience; `problem`
    // is left empty when it saved.
    bool save(const std::string& board, const AimFit& fit, std::string& problem,
              std::optional<AimCentre> centre = std::nullopt);

    // Whether the file holds a fit saved for `board` itself (not the last
    // one's standing in).
    bool holds(const std::string& board);

    // The centre reading saved with the fit that `load` answers; nothing
    // when none was saved with it (or there is no fit, or `load` refuses
    // it); what is wrong with it is load's to say.
    std::optional<AimCentre> loadCentre(const std::string& board);

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    ScreenExtent screen_;
};
