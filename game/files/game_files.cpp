#include "game_files.h"

#include <system_error>

#include "typed_command.h"

namespace {

constexpr const char* kFont = "tahoma.ttf";

bool holds(const std::filesystem::path& folder, const char* name) {
    std::error_code error;
    return std::filesystem::exists(folder / name, error);
}

// The folder the game's files come from; empty for the working directory
// (and when none holds the font, so that the names are tried as given).
const std::filesystem::path& chosenFolder() {
    static const std::filesystem::path folder = [] {
        const std::vector<std::filesystem::path> folders = gameFileFolders();
        if (holds(folders.front(), kFont)) return std::filesystem::path();
        for (std::size_t i = 1; i < folders.size(); ++i)
            if (holds(folders[i], kFont)) return folders[i];
        return std::filesystem::path();
    }();
    return folder;
}

}  // namespace

std::vector<std::filesystem::path> gameFileFolders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    folders.push_back(error ? std::filesystem::path(".") : here);
    const std::filesystem::path program = command_line::programFolder();
    if (!program.empty()) {
        folders.push_back(program);
        folders.push_back((program / GALLERY_DATA_FROM_PROGRAM).lexically_normal());
    }
    // The launcher starts the game in the data folder; the build tree's game
    // runs in its own: each folder once.
    std::vector<std::filesystem::path> distinct;
    for (const std::filesystem::path& folder : folders) {
        bool seen = false;
        for (const std::filesystem::path& other : distinct)
            seen = seen || std::filesystem::equivalent(folder, other, error) || folder == other;
        if (!seen) distinct.push_back(folder);
    }
    return distinct;
}

std::string gameFile(const std::string& name) {
    const std::filesystem::path& folder = chosenFolder();
    if (folder.empty() || std::filesystem::path(name).is_absolute()) return name;
    return (folder / name).string();
}

std::string whereTheFontWasLookedFor() {
    const std::vector<std::filesystem::path> folders = gameFileFolders();
    std::string line = std::string("gallery: looked for ") + kFont + " in ";
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i > 0) line += i + 1 == folders.size() ? " and " : ", ";
        line += folders[i].string();
    }
    return line;
}
