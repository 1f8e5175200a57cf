/*
 * Applies the [aim] group of a key file to GameOptions and refuses the whole file at the first
 * unknown name or bad value. readSettingsFile first makes sure that no other group is present,
 * then finds a closure for each key in a fixed table and lets it parse and store the value. The
 * closures fill a copy that replaces the caller's options at the very end.
 */
#include "settings_file.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <system_error>

#include <glib.h>

#include "glib_owners.h"

namespace {

// The messages below spell out [aim] themselves, so a change here has to be made there too.
constexpr const char* kGroup = "aim";

using KeyReader = std::function<bool(GKeyFile*, const char* key, GameOptions&, GError**)>;

KeyReader booleanKey(bool GameOptions::*field) {
    return [field](GKeyFile* file, const char* key, GameOptions& options, GError** error) {
        const gboolean value = g_key_file_get_boolean(file, kGroup, key, error);
        // A failed read also returns FALSE, so only the error tells it from a stored false.
        if (*error != nullptr) return false;
        options.*field = value != FALSE;
        return true;
    };
}

KeyReader numberKey(double GameOptions::*field, bool zeroAllowed) {
    return [field, zeroAllowed](GKeyFile* file, const char* key, GameOptions& options,
                                GError** error) {
        const double value = g_key_file_get_double(file, kGroup, key, error);
        if (*error != nullptr) return false;
        // NaN passes both comparisons, so isfinite is what keeps it out.
        if (!std::isfinite(value) || value < 0.0 || (value == 0.0 && !zeroAllowed)) {
            g_set_error(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_INVALID_VALUE,
                        "[aim] %s must be a %s number", key,
                        zeroAllowed ? "non-negative" : "positive");
            return false;
        }
        options.*field = value;
        return true;
    };
}

const std::map<std::string, KeyReader>& keyReaders() {
    static const std::map<std::string, KeyReader> readers{
        {"fit", booleanKey(&GameOptions::fittedAim)},
        {"smoothing", booleanKey(&GameOptions::smoothing)},
        {"smoothing-min-cutoff", numberKey(&GameOptions::smoothingMinCutoff, false)},
        {"smoothing-beta", numberKey(&GameOptions::smoothingBeta, true)},
    };
    return readers;
}

}  // namespace

bool readSettingsFile(const std::filesystem::path& file, GameOptions& options,
                      std::string& problem) {
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) return true;

    KeyFileOwner keys(g_key_file_new());
    GErrorOwner error;
    if (!g_key_file_load_from_file(keys.get(), file.c_str(), G_KEY_FILE_NONE, error.out())) {
        problem = error->message;
        return false;
    }
    GameOptions read = options;
    gsize groupCount = 0;
    StrvOwner groups(g_key_file_get_groups(keys.get(), &groupCount));
    for (gsize g = 0; g < groupCount; ++g) {
        if (std::string(groups.get()[g]) != kGroup) {
            problem = std::string("unknown group [") + groups.get()[g] + "]";
            return false;
        }
    }
    // An empty file has no groups and nothing to apply. Past this line [aim] is known to exist,
    // which is why the next call can do without an error.
    if (groupCount == 0) return true;
    gsize keyCount = 0;
    StrvOwner names(g_key_file_get_keys(keys.get(), kGroup, &keyCount, nullptr));
    for (gsize k = 0; k < keyCount; ++k) {
        const char* key = names.get()[k];
        const auto reader = keyReaders().find(key);
        if (reader == keyReaders().end()) {
            problem = std::string("unknown key ") + key + " in [aim]";
            return false;
        }
        // `error` is still empty here, as the reader requires, because any earlier failure has
        // already returned.
        if (!reader->second(keys.get(), key, read, error.out())) {
            problem = error->message;
            return false;
        }
    }
    options = read;
    return true;
}
