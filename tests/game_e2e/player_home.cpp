/*
 * Gives a run of the game its own home through environment variables.
 */
#include "player_home.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

PlayerHome::PlayerHome() : home_("gallery-home") {}

bool PlayerHome::write(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    // A folder that cannot be made sets `error` instead of throwing, and the answer is then false.
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return !error && out.good();
}

std::vector<std::string> PlayerHome::environment() const {
    // The folder names here must match those in settingsFile, savedAimsFile and scoreFile.
    return {"HOME=" + root().string(), "XDG_CONFIG_HOME=" + (root() / "config").string(),
            "XDG_STATE_HOME=" + (root() / "state").string(),
            "XDG_DATA_HOME=" + (root() / "data").string(),
            // No sound server: a test that listens passes its own.
            "PULSE_SERVER=unix:" + (root() / "no-sound-server").string()};
}
