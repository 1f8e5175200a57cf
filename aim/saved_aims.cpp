#include "saved_aims.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include <glib.h>
#include <glib/gstdio.h>

#include "fd_owner.h"
#include "glib_owners.h"
#include "player_key_file.h"

namespace {

constexpr const char* kHeader = "gallery aim";
constexpr int kFormat = 2;
constexpr int kPixelFormat = 1;  // kFormatOneScreen's pixels

// Beyond these (and kLargestFootAngle) a saved value, in fractions of the
// screen, is no seat the fit could have found.
constexpr double kLargestScale = 1e3;
constexpr double kLargestFootPixel = 1e3;
// A smaller scale is a screen wider than +-89.5 degrees seen square-on.
const double kSmallestScale = 0.5 / std::tan(89.5 * M_PI / 180.0);
// The board's record writes no angle beyond +-999.99.
constexpr double kLargestReading = 999.99;

std::string boardGroup(const std::string& board) { return "board " + board; }

std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

struct AxisKeys {
    const char* scale;
    const char* footAngle;
    const char* footPixel;
};
constexpr AxisKeys kYawKeys{"yaw-scale", "yaw-foot-angle", "yaw-foot-pixel"};
constexpr AxisKeys kPitchKeys{"pitch-scale", "pitch-foot-angle", "pitch-foot-pixel"};
constexpr const char* kCentreYawKey = "centre-yaw";
constexpr const char* kCentrePitchKey = "centre-pitch";

bool readNumber(GKeyFile* keys, const std::string& group, const char* key, double& value,
                std::string& problem) {
    GErrorOwner error;
    value = g_key_file_get_double(keys, group.c_str(), key, error.out());
    if (error) return problem = withShortQuotes(error->message), false;
    if (!std::isfinite(value)) return problem = std::string(key) + " is not a number", false;
    return true;
}

bool readAxis(GKeyFile* keys, const std::string& group, const AxisKeys& names, TangentAxis& axis,
              std::string& problem) {
    if (!readNumber(keys, group, names.scale, axis.pixelsPerTangent, problem) ||
        !readNumber(keys, group, names.footAngle, axis.footAngle, problem) ||
        !readNumber(keys, group, names.footPixel, axis.footPixel, problem)) {
        return false;
    }
    if (axis.pixelsPerTangent <= 0.0 || axis.pixelsPerTangent > kLargestScale ||
        std::abs(axis.footAngle) > kLargestFootAngle ||
        std::abs(axis.footPixel) > kLargestFootPixel) {
        problem = "[" + printableExcerpt(group) + "] holds no possible aim";
        return false;
    }
    if (axis.pixelsPerTangent < kSmallestScale) {
        problem = "[" + printableExcerpt(group) + "] holds no possible aim: " + names.scale + " " +
                  shortNumber(axis.pixelsPerTangent) + " is a screen wider than +-89.5 degrees";
        return false;
    }
    return true;
}

// The centre reading saved with a fit, when there is one; a centre no board
// can read makes the whole fit unsound.
bool readCentre(GKeyFile* keys, const std::string& group, std::optional<AimCentre>& centre,
                std::string& problem) {
    centre.reset();
    if (!g_key_file_has_key(keys, group.c_str(), kCentreYawKey, nullptr) &&
        !g_key_file_has_key(keys, group.c_str(), kCentrePitchKey, nullptr))
        return true;
    AimCentre reading;
    if (!readNumber(keys, group, kCentreYawKey, reading.yaw, problem) ||
        !readNumber(keys, group, kCentrePitchKey, reading.pitch, problem))
        return false;
    for (const auto& [key, value] :
         {std::pair{kCentreYawKey, reading.yaw}, std::pair{kCentrePitchKey, reading.pitch}}) {
        if (std::abs(value) > kLargestReading) {
            problem = "[" + printableExcerpt(group) + "] holds no possible aim: " + key + " " +
                      shortNumber(value) + " is beyond the board's +-999.99";
            return false;
        }
    }
    centre = reading;
    return true;
}

// A board's whole entry: both axes and the centre, when one is saved.
bool readBoard(GKeyFile* keys, const std::string& group, AimFit& fit,
               std::optional<AimCentre>& centre, std::string& problem) {
    return readAxis(keys, group, kYawKeys, fit.horizontal, problem) &&
           readAxis(keys, group, kPitchKeys, fit.vertical, problem) &&
           readCentre(keys, group, centre, problem);
}

void writeAxis(GKeyFile* keys, const std::string& group, const AxisKeys& names,
               const TangentAxis& axis) {
    g_key_file_set_double(keys, group.c_str(), names.scale, axis.pixelsPerTangent);
    g_key_file_set_double(keys, group.c_str(), names.footAngle, axis.footAngle);
    g_key_file_set_double(keys, group.c_str(), names.footPixel, axis.footPixel);
}

// Rewrites a format 1 file's scales and foot pixels, pixels of the game's
// window, as fractions; a value that does not read is left for readAxis to
// name.
void pixelsToFractions(GKeyFile* keys) {
    gsize count = 0;
    StrvOwner groups(g_key_file_get_groups(keys, &count));
    const auto rescale = [&](const std::string& group, const char* key, double extent) {
        GErrorOwner error;
        const double value = g_key_file_get_double(keys, group.c_str(), key, error.out());
        if (!error) g_key_file_set_double(keys, group.c_str(), key, value / extent);
    };
    for (gsize g = 0; g < count; ++g) {
        const std::string group = groups.get()[g];
        if (group.rfind("board ", 0) != 0) continue;
        rescale(group, kYawKeys.scale, kFormatOneScreen.width);
        rescale(group, kYawKeys.footPixel, kFormatOneScreen.width);
        rescale(group, kPitchKeys.scale, kFormatOneScreen.height);
        rescale(group, kPitchKeys.footPixel, kFormatOneScreen.height);
    }
    g_key_file_set_integer(keys, kHeader, "format", kFormat);
}

// The file as a key file of saved aims, in fractions; nothing, with `problem`
// set, when it cannot be read or is not one. A missing file gives an empty
// one.
KeyFileOwner readFile(const std::filesystem::path& file, std::string& problem) {
    KeyFileOwner keys(g_key_file_new());
    switch (loadPlayerKeyFile(file, keys.get(), G_KEY_FILE_KEEP_COMMENTS, problem)) {
        case KeyFileRead::Missing: return keys;
        case KeyFileRead::Refused: return nullptr;
        case KeyFileRead::Loaded: break;
    }
    GErrorOwner error;
    const int format = g_key_file_get_integer(keys.get(), kHeader, "format", error.out());
    if (error) {
        problem = "not a saved aim of gallery";
        return nullptr;
    }
    if (format == kPixelFormat) {
        pixelsToFractions(keys.get());
    } else if (format != kFormat) {
        problem = "format " + std::to_string(format) + " is not known here";
        return nullptr;
    }
    return keys;
}

// Removes the boards whose fit does not read as one, so that a damaged
// entry goes with the next save instead of being named on every run.
void dropUnsoundBoards(GKeyFile* keys) {
    gsize count = 0;
    StrvOwner groups(g_key_file_get_groups(keys, &count));
    for (gsize g = 0; g < count; ++g) {
        const std::string group = groups.get()[g];
        if (group.rfind("board ", 0) != 0) continue;
        AimFit fit;
        std::optional<AimCentre> centre;
        std::string problem;
        if (!readBoard(keys, group, fit, centre, problem))
            g_key_file_remove_group(keys, group.c_str(), nullptr);
    }
}

// Where a save lands: `file`, or the file its link (or chain of links) names,
// so that the link stays and what it points at changes.
std::filesystem::path throughLinks(std::filesystem::path file) {
    std::error_code error;
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(file, error); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

// An exclusive lock on a folder, held from the reading of the file to its
// rename, so that two games saving at once each keep the other's boards.
// The folder and not the file: the rename replaces the file. A folder that
// cannot be locked is saved to unlocked, as before. Another saver holds it
// for a moment; one that holds it for longer than kLockPatience (a hung
// program, a user's flock) is waited for no more: nothing is saved.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : folder_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (!folder_) return;
        const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
        auto pause = std::chrono::milliseconds(1);
        while (flock(folder_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            if (std::chrono::steady_clock::now() >= deadline) {
                heldElsewhere_ = true;
                return;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
    }

    bool heldElsewhere() const { return heldElsewhere_; }

private:
    FdOwner folder_;  // closing it lets the lock go
    bool heldElsewhere_ = false;
};

}  // namespace

SavedAims::SavedAims(std::filesystem::path file, ScreenExtent screen)
    : file_(std::move(file)), screen_(screen) {}

std::optional<AimFit> SavedAims::load(const std::string& board, std::string& problem) {
    problem.clear();
    std::string why;
    const KeyFileOwner keys = readFile(file_, why);
    const auto complain = [&] {
        problem = "Ignoring the saved aim in " + file_.string() + ": " + why;
        return std::nullopt;
    };
    if (!keys) return complain();

    std::string group = boardGroup(board);
    if (!g_key_file_has_group(keys.get(), group.c_str())) {
        GCharOwner last(g_key_file_get_string(keys.get(), kHeader, "last", nullptr));
        if (!last) return std::nullopt;
        group = boardGroup(last.get());
        if (!g_key_file_has_group(keys.get(), group.c_str())) {
            why = "the last board " + printableExcerpt(last.get()) + " has no aim";
            return complain();
        }
    }
    AimFit fit;
    std::optional<AimCentre> centre;
    if (!readBoard(keys.get(), group, fit, centre, why)) return complain();
    return fitInUnits(fit, screen_);
}

bool SavedAims::save(const std::string& board, const AimFit& fit, std::string& problem,
                     std::optional<AimCentre> centre) {
    problem.clear();
    const auto complain = [&](const std::string& why) {
        problem = "Cannot save the aim to " + file_.string() + ": " + why;
        return false;
    };
    const std::filesystem::path target = throughLinks(file_);
    if (g_mkdir_with_parents(target.parent_path().c_str(), 0700) != 0)
        return complain(std::strerror(errno));
    const FolderLock lock(target.parent_path());
    if (lock.heldElsewhere()) return complain("another program holds its folder's lock");
    struct stat status {};
    if (lstat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return complain("not a regular file");

    std::string unread;  // the file is replaced whole then
    KeyFileOwner keys = readFile(target, unread);
    if (keys) {
        dropUnsoundBoards(keys.get());
    } else {
        keys.reset(g_key_file_new());  // not the game's, or unreadable: replaced whole
    }
    g_key_file_set_integer(keys.get(), kHeader, "format", kFormat);
    g_key_file_set_string(keys.get(), kHeader, "last", board.c_str());
    const std::string group = boardGroup(board);
    const AimFit fractions = fitInFractions(fit, screen_);
    writeAxis(keys.get(), group, kYawKeys, fractions.horizontal);
    writeAxis(keys.get(), group, kPitchKeys, fractions.vertical);
    if (centre) {
        g_key_file_set_double(keys.get(), group.c_str(), kCentreYawKey, centre->yaw);
        g_key_file_set_double(keys.get(), group.c_str(), kCentrePitchKey, centre->pitch);
    } else {
        g_key_file_remove_key(keys.get(), group.c_str(), kCentreYawKey, nullptr);
        g_key_file_remove_key(keys.get(), group.c_str(), kCentrePitchKey, nullptr);
    }

    gsize length = 0;
    GCharOwner text(g_key_file_to_data(keys.get(), &length, nullptr));
    GErrorOwner error;
    // A temporary file beside it, flushed, then renamed over the old one.
    if (!g_file_set_contents_full(target.c_str(), text.get(), static_cast<gssize>(length),
                                  static_cast<GFileSetContentsFlags>(
                                      G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE),
                                  0600, error.out())) {
        return complain(error->message);
    }
    return true;
}

bool SavedAims::holds(const std::string& board) {
    std::string problem;
    const KeyFileOwner keys = readFile(file_, problem);
    return keys && g_key_file_has_group(keys.get(), boardGroup(board).c_str());
}

std::optional<AimCentre> SavedAims::loadCentre(const std::string& board) {
    std::string problem;
    const KeyFileOwner keys = readFile(file_, problem);
    if (!keys) return std::nullopt;
    std::string group = boardGroup(board);
    if (!g_key_file_has_group(keys.get(), group.c_str())) {
        GCharOwner last(g_key_file_get_string(keys.get(), kHeader, "last", nullptr));
        if (!last) return std::nullopt;
        group = boardGroup(last.get());
    }
    AimFit fit;
    std::optional<AimCentre> centre;
    if (!readBoard(keys.get(), group, fit, centre, problem)) return std::nullopt;
    return centre;
}
