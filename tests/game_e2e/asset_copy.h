#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "game_paths.h"
#include "game_run.h"
#include "support/temporary_directory.h"

// A copy of the game's asset directory in a fresh temporary directory, for
// a test to spoil; removed on destruction. dir() is empty when the copy
// could not be made.
class AssetCopy {
public:
    AssetCopy() : dir_("gallery-assets") {
        if (dir_.path().empty()) return;
        for (const auto& entry : std::filesystem::directory_iterator(gameAssetDir())) {
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), dir_.path() / entry.path().filename());
        }
    }

    const std::filesystem::path& dir() const { return dir_.path(); }
    // A run of the game that takes its assets from the copy.
    GameRunOptions runOptions() const {
        GameRunOptions options;
        options.workingDirectory = dir();
        return options;
    }

    bool remove(const std::string& name) { return std::filesystem::remove(dir_.path() / name); }
    // Keeps the first `bytes` bytes of the file, as an interrupted copy does.
    bool cut(const std::string& name, std::size_t bytes) {
        std::error_code error;
        std::filesystem::resize_file(dir_.path() / name, bytes, error);
        return !error;
    }

private:
    support::TemporaryDirectory dir_;
};
