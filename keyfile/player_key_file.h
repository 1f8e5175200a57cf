#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "glib_owners.h"

// More than this is no file a player wrote for the game.
inline constexpr std::size_t kLargestPlayerKeyFile = 64 * 1024;

enum class KeyFileRead {
    Missing,  // no such file (a dangling link included)
    Loaded,
    Refused,  // `problem` says why in a few printable words
};

// Loads `file`, following links, as a key file into `keys`. Only a regular
// file of at most kLargestPlayerKeyFile bytes is read: anything else (a FIFO,
// a device, a folder) is refused without blocking. A byte-order mark, a NUL
// byte and a localised key ("enabled[de]", which GLib would leave unread)
// are named; a problem that quotes the file quotes a short printable excerpt.
// Any thread.
KeyFileRead loadPlayerKeyFile(const std::filesystem::path& file, GKeyFile* keys,
                              GKeyFileFlags flags, std::string& problem);

// `text` fit to stand in a one-line message: printable ASCII as it is, every
// other byte as \xNN, cut to about `longest` characters with "..." after.
std::string printableExcerpt(std::string_view text, std::size_t longest = 40);

// A GLib message with every “quoted” part made a printableExcerpt.
std::string withShortQuotes(std::string_view message);
