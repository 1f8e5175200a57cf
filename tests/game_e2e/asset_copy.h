#pragma once

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "game_paths.h"

// A copy of the game's asset directory in a fresh temporary directory, for
// a test to spoil; removed on destruction. dir() is empty when the copy
// could not be made.
class AssetCopy {
public:
    AssetCopy() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gallery-assets-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        for (const auto& entry : std::filesystem::directory_iterator(gameAssetDir())) {
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), dir_ / entry.path().filename());
        }
    }
    ~AssetCopy() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    AssetCopy(const AssetCopy&) = delete;
    AssetCopy& operator=(const AssetCopy&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

    bool remove(const std::string& name) { return std::filesystem::remove(dir_ / name); }
    // Keeps the first `bytes` bytes of the file, as an interrupted copy does.
    bool cut(const std::string& name, std::size_t bytes) {
        std::error_code error;
        std::filesystem::resize_file(dir_ / name, bytes, error);
        return !error;
    }

private:
    std::filesystem::path dir_;
};
