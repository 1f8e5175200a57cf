#include "player_home.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

PlayerHome::PlayerHome() {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "gallery-home-XXXXXX").string();
    if (error) pattern = "/tmp/gallery-home-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
}

PlayerHome::~PlayerHome() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

bool PlayerHome::write(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return !error && out.good();
}

std::vector<std::string> PlayerHome::environment() const {
    return {"HOME=" + root_.string(), "XDG_CONFIG_HOME=" + (root_ / "config").string(),
            "XDG_STATE_HOME=" + (root_ / "state").string(),
            // No sound server: a test that listens passes its own.
            "PULSE_SERVER=unix:" + (root_ / "no-sound-server").string()};
}
