#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

// A player's own folders for one or more runs of the game: the settings
// ($XDG_CONFIG_HOME), the saved aims ($XDG_STATE_HOME) and the arcade's
// scores ($XDG_DATA_HOME) in a fresh
// temporary directory, removed with everything in it on destruction. Runs
// that share one see each other's saved aims; every other run gets one of
// its own, so that nothing of the tester's home reaches a test.
class PlayerHome {
public:
    PlayerHome();

    bool ready() const { return !root().empty(); }
    // The game's settings file and its file of saved aims (neither need exist).
    std::filesystem::path settingsFile() const {
        return root() / "config" / "gallery" / "gallery.conf";
    }
    std::filesystem::path savedAimsFile() const { return root() / "state" / "gallery" / "aim.ini"; }
    // The arcade's score file ($XDG_DATA_HOME).
    std::filesystem::path scoreFile() const { return root() / "data" / "gallery" / "scores.db"; }
    // Writes `text` into `file`, making its folders.
    static bool write(const std::filesystem::path& file, const std::string& text);
    // The environment changes that point the game here; they also leave it
    // without an audio output.
    std::vector<std::string> environment() const;

private:
    const std::filesystem::path& root() const { return home_.path(); }

    support::TemporaryDirectory home_;
};
