/*
 * Loads a key file and, when it is refused, words the reason as a short message.
 * loadPlayerKeyFile() reads the bytes under a size bound, looks for encoding marks and for parts
 * GLib would pass over in silence, and only then lets GLib parse the text. The first problem found
 * is the one reported. Text taken from the file goes through printableExcerpt(), directly or by
 * way of withShortQuotes(), before it enters a message.
 */
#include "player_key_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "regular_file.h"

namespace {

// Names an encoding mark at the start of `text`; empty when there is none.
std::string markAtStart(std::string_view text) {
    if (text.starts_with("\xef\xbb\xbf"))
        return "it begins with a UTF-8 byte-order mark (save it without one)";
    if (text.starts_with("\xff\xfe") || text.starts_with("\xfe\xff"))
        return "it is UTF-16 text (save it as UTF-8)";
    return {};
}

// Names what GLib would take without a word: a NUL byte (the value ends
// there) and a localised key such as "enabled[de]", which no reader asks
// for and GLib does not list. Empty when there is neither.
std::string unreadPart(std::string_view text) {
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then lands past size()
        // and ends the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (line.find('\0') != std::string_view::npos)
            return "line " + std::to_string(number) + " holds a NUL byte";
        const std::size_t first = line.find_first_not_of(" \t");
        // Comments and group headers may hold brackets without being localised keys, so they are
        // passed over, but only after the NUL test, which covers them too.
        if (first == std::string_view::npos || line[first] == '#' || line[first] == '[') continue;
        // Without a '=' the count is npos - first, still far beyond the line, so key becomes the
        // rest of it; the test below then ignores such a line.
        const std::string_view key = line.substr(first, line.find('=') - first);
        if (line.find('=') != std::string_view::npos && key.find('[') != std::string_view::npos)
            return "line " + std::to_string(number) + ": " +
                   printableExcerpt(key.substr(0, key.find_last_not_of(" \t") + 1)) +
                   " is a localised key, which the game does not read";
    }
    return {};
}

constexpr std::string_view kOpenQuote = "\xe2\x80\x9c";   // “
constexpr std::string_view kCloseQuote = "\xe2\x80\x9d";  // ”
constexpr std::size_t kLongestUnquoted = 120;

}  // namespace

std::string printableExcerpt(std::string_view text, std::size_t longest) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length is tested before a byte is added, and an escape adds four characters: with a
        // bound of 40, a result of 39 can grow to 43 before the dots.
        if (result.size() >= longest) {
            result += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            result += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            result += escaped;
        }
    }
    return result;
}

std::string withShortQuotes(std::string_view message) {
    std::string result;
    while (!message.empty()) {
        const std::size_t open = message.find(kOpenQuote);
        const std::size_t close = open == std::string_view::npos
                                      ? std::string_view::npos
                                      : message.find(kCloseQuote, open + kOpenQuote.size());
        // An opening quote without its closing one counts as plain text, so the rest of the
        // message is cut and escaped as a whole.
        if (close == std::string_view::npos) {
            // GLib's own words, but some name a part of the file unquoted.
            result += printableExcerpt(message, kLongestUnquoted);
            break;
        }
        result += printableExcerpt(message.substr(0, open), kLongestUnquoted);
        // The quotes are added outside printableExcerpt(), which would turn their UTF-8 bytes into
        // \xNN escapes.
        result += kOpenQuote;
        const std::size_t from = open + kOpenQuote.size();
        result += printableExcerpt(message.substr(from, close - from));
        result += kCloseQuote;
        // Dropping everything through the closing quote shortens the message on each pass, so the
        // loop comes to an end.
        message.remove_prefix(close + kCloseQuote.size());
    }
    return result;
}

KeyFileRead loadPlayerKeyFile(const std::filesystem::path& file, GKeyFile* keys,
                              GKeyFileFlags flags, std::string& problem) {
    std::vector<unsigned char> bytes;
    const RegularFileRead read = readRegularFile(file, kLargestPlayerKeyFile, bytes);
    switch (read.outcome) {
        case FileRead::Loaded: break;
        case FileRead::Missing: return KeyFileRead::Missing;
        case FileRead::NotRegular: problem = "not a regular file"; return KeyFileRead::Refused;
        case FileRead::TooLarge:
            problem = "longer than " + std::to_string(kLargestPlayerKeyFile / 1024) +
                      " KiB, which no file of the game is";
            return KeyFileRead::Refused;
        case FileRead::Failed: problem = std::strerror(read.error); return KeyFileRead::Refused;
    }
    // The view borrows from bytes and carries the length with it, since the data has no
    // terminating NUL.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (std::string mark = markAtStart(text); !mark.empty()) {
        problem = std::move(mark);
        return KeyFileRead::Refused;
    }
    // Has to come before the parse, which would accept such a file and leave the player without a
    // reason for the missing setting.
    if (std::string unread = unreadPart(text); !unread.empty()) {
        problem = std::move(unread);
        return KeyFileRead::Refused;
    }
    GErrorOwner error;
    if (!g_key_file_load_from_data(keys, text.data(), text.size(), flags, error.out())) {
        problem = withShortQuotes(error->message);
        return KeyFileRead::Refused;
    }
    return KeyFileRead::Loaded;
}
