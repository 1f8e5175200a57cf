#include "player_key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fd_owner.h"

namespace {

// Names an encoding mark at the start of `text`; empty when there is none.
std::string markAtStart(std::string_view text) {
    if (text.starts_with("\xef\xbb\xbf"))
        return "it begins with a UTF-8 byte-order mark (save it without one)";
    if (text.starts_with("\xff\xfe") || text.starts_with("\xfe\xff"))
        return "it is UTF-16 text (save it as UTF-8)";
    return {};
}

constexpr std::string_view kOpenQuote = "\xe2\x80\x9c";   // “
constexpr std::string_view kCloseQuote = "\xe2\x80\x9d";  // ”
constexpr std::size_t kLongestUnquoted = 120;

}  // namespace

std::string printableExcerpt(std::string_view text, std::size_t longest) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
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
        if (close == std::string_view::npos) {
            // GLib's own words, but some name a part of the file unquoted.
            result += printableExcerpt(message, kLongestUnquoted);
            break;
        }
        result += printableExcerpt(message.substr(0, open), kLongestUnquoted);
        result += kOpenQuote;
        const std::size_t from = open + kOpenQuote.size();
        result += printableExcerpt(message.substr(from, close - from));
        result += kCloseQuote;
        message.remove_prefix(close + kCloseQuote.size());
    }
    return result;
}

KeyFileRead loadPlayerKeyFile(const std::filesystem::path& file, GKeyFile* keys,
                              GKeyFileFlags flags, std::string& problem) {
    // O_NONBLOCK: opening a FIFO with no writer must not wait for one.
    const FdOwner opened(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (opened.get() < 0) {
        // A file where a folder of the path should be: no such file either.
        if (errno == ENOENT || errno == ENOTDIR) return KeyFileRead::Missing;
        problem = std::strerror(errno);
        return KeyFileRead::Refused;
    }
    struct stat status {};
    if (fstat(opened.get(), &status) != 0) {
        problem = std::strerror(errno);
        return KeyFileRead::Refused;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = "not a regular file";
        return KeyFileRead::Refused;
    }
    std::string text;
    char buffer[8192];
    while (text.size() <= kLargestPlayerKeyFile) {
        const ssize_t got = read(opened.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = std::strerror(errno);
            return KeyFileRead::Refused;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (text.size() > kLargestPlayerKeyFile) {
        problem = "longer than " + std::to_string(kLargestPlayerKeyFile / 1024) +
                  " KiB, which no file of the game is";
        return KeyFileRead::Refused;
    }
    if (std::string mark = markAtStart(text); !mark.empty()) {
        problem = std::move(mark);
        return KeyFileRead::Refused;
    }
    GErrorOwner error;
    if (!g_key_file_load_from_data(keys, text.data(), text.size(), flags, error.out())) {
        problem = withShortQuotes(error->message);
        return KeyFileRead::Refused;
    }
    return KeyFileRead::Loaded;
}
