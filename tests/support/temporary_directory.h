#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace support {

// A fresh directory under the system's temporary directory, named after
// `prefix`, removed with everything in it on destruction. path() is empty
// when it could not be made.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(std::string_view prefix = "gallery-test");
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` in it, as a string for a command line.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace support
