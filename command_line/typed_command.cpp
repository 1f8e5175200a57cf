/*
 * Works out how to name a sibling program in a command the user can type. Each failed lookup falls
 * back to something usable: the bare program name without a build tree, the absolute path without
 * a working directory.
 */
#include "typed_command.h"

#include <algorithm>
#include <system_error>

namespace command_line {

std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

std::string commandFor(const std::string& folder, const std::string& program) {
    const std::filesystem::path root = programFolder().parent_path();
    std::error_code error;
    if (root.empty() || !std::filesystem::exists(root / "CMakeCache.txt", error)) return program;
    const std::filesystem::path path = root / folder / program;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) return path.string();
    // Relative from within the tree the build tree is in (its source tree,
    // say), absolute from elsewhere.
    const std::filesystem::path near = root.parent_path();
    // When nearEnd reaches the end, near is a leading part of here, compared by whole path
    // components. From /src, with the build tree in /src/build, the result is
    // "./build/folder/program".
    const auto [end, nearEnd] = std::mismatch(here.begin(), here.end(), near.begin(), near.end());
    const std::filesystem::path relative = path.lexically_relative(here);
    if (nearEnd != near.end() || relative.empty()) return path.string();
    const std::string text = relative.string();
    return text.rfind("../", 0) == 0 ? text : "./" + text;
}

}  // namespace command_line
