/*
 * Creates a uniquely named directory and deletes its whole tree on destruction; an empty path_
 * marks a failed creation and leaves the destructor nothing to remove.
 */
#include "support/temporary_directory.h"

#include <stdlib.h>

#include <system_error>

namespace support {

TemporaryDirectory::TemporaryDirectory(std::string_view prefix) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the unique name over the six X's in place, so pattern is the real path only
    // after success.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace support
