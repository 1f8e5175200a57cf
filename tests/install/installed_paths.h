#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/temporary_directory.h"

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

using support::TemporaryDirectory;
