#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The tree the test's fixture installed (DESTDIR staging, prefix /usr), and
// the build's own assets to compare it with. Paths come from the build.
// GALLERY_INSTALLED_PREFIX names another installed tree to check instead,
// for example the Debian package's, extracted or installed (/usr).
inline std::filesystem::path installedPrefix() {
    const char* other = std::getenv("GALLERY_INSTALLED_PREFIX");
    return other != nullptr && *other != '\0' ? other : INSTALL_STAGING_PREFIX;
}
inline std::filesystem::path buildAssetDir() { return GALLERY_ASSET_DIR; }
inline std::filesystem::path artefactDir() { return INSTALL_ARTEFACT_DIR; }

// A fresh directory under the system's temporary directory, removed with
// everything in it on destruction. path() is empty when it could not be made.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gallery-install-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
