/*
 * Turns a key file into GameOptions through a two-level table, from group name to key name to a
 * small closure that parses, checks and stores one value. readSettingsFile loads the file, walks
 * the groups and keys it holds and runs the matching closure on a copy of the options. The copy is
 * assigned back only after the last key has passed. The closures report failure through the GError
 * they are handed, which must be empty on entry because they test it to learn whether GLib failed.
 */
#include "settings_file.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include <glib.h>

#include "glib_owners.h"
#include "player_key_file.h"

namespace {

using KeyReader =
    std::function<bool(GKeyFile*, const char* group, const char* key, GameOptions&, GError**)>;

// The pointer to member picks the field to fill, so one function serves the yes/no options. GLib
// returns FALSE for a stored false as well as for a failure, so the error decides, not the value.
KeyReader booleanKey(bool GameOptions::*field) {
    return [field](GKeyFile* file, const char* group, const char* key, GameOptions& options,
                   GError** error) {
        const gboolean value = g_key_file_get_boolean(file, group, key, error);
        if (*error != nullptr) return false;
        options.*field = value != FALSE;
        return true;
    };
}

KeyReader numberKey(double GameOptions::*field, bool zeroAllowed) {
    return [field, zeroAllowed](GKeyFile* file, const char* group, const char* key,
                                GameOptions& options, GError** error) {
        const double value = g_key_file_get_double(file, group, key, error);
        if (*error != nullptr) return false;
        // GLib's number parser accepts "nan" and "inf". NaN compares false with everything and
        // would slip past the other two tests, so isfinite has to be asked. With zeroAllowed
        // false, as for smoothing-min-cutoff, 0 is refused; smoothing-beta may be 0.
        if (!std::isfinite(value) || value < 0.0 || (value == 0.0 && !zeroAllowed)) {
            g_set_error(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_INVALID_VALUE,
                        "[%s] %s must be a %s number", group, key,
                        zeroAllowed ? "non-negative" : "positive");
            return false;
        }
        options.*field = value;
        return true;
    };
}

// A share from 0 to 1.
KeyReader shareKey(double GameOptions::*field) {
    return [field](GKeyFile* file, const char* group, const char* key, GameOptions& options,
                   GError** error) {
        const double value = g_key_file_get_double(file, group, key, error);
        if (*error != nullptr) return false;
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well. The ends 0 and 1 are accepted.
        if (!(value >= 0.0 && value <= 1.0)) {
            g_set_error(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_INVALID_VALUE,
                        "[%s] %s must be a number from 0 to 1", group, key);
            return false;
        }
        options.*field = value;
        return true;
    };
}

// Both bounds are inclusive: with 1 and 2, players=2 is stored and players=3 is refused with
// "[game] players must be 1 to 2". Text that is no integer, or one too large for an int, is
// already refused by GLib.
KeyReader wholeNumberKey(int GameOptions::*field, int least, int most) {
    return [field, least, most](GKeyFile* file, const char* group, const char* key,
                                GameOptions& options, GError** error) {
        const gint value = g_key_file_get_integer(file, group, key, error);
        if (*error != nullptr) return false;
        if (value < least || value > most) {
            g_set_error(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_INVALID_VALUE,
                        "[%s] %s must be %d to %d", group, key, least, most);
            return false;
        }
        options.*field = value;
        return true;
    };
}

// One of a player's crosshair keys, through the same check as the command line.
KeyReader crosshairKey(std::size_t player,
                       std::string (*set)(const std::string& text, CrosshairLook& look)) {
    return [player, set](GKeyFile* file, const char* group, const char* key, GameOptions& options,
                         GError** error) {
        GCharOwner value(g_key_file_get_string(file, group, key, error));
        // A failed read gives a null string, and `set` takes a std::string, which must not be
        // built from null. This test therefore has to come before the call.
        if (*error != nullptr) return false;
        const std::string why = set(value.get(), options.crosshairs[player]);
        if (why.empty()) return true;
        g_set_error(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_INVALID_VALUE, "[%s] %s %s", group,
                    key, printableExcerpt(why, 80).c_str());
        return false;
    };
}

// `player` counts from 0: [player1] passes 0 and [player2] passes 1, so both groups take the same
// three keys but fill separate entries of options.crosshairs.
std::map<std::string, KeyReader> playerKeys(std::size_t player) {
    return {
        {"crosshair", crosshairKey(player, setCrosshairStyle)},
        {"crosshair-colour", crosshairKey(player, setCrosshairColour)},
        {"crosshair-size", crosshairKey(player, setCrosshairSize)},
    };
}

// A [display] key whose text `set` reads; it answers why the text is refused.
KeyReader displayKey(std::string (*set)(const std::string& text, GameOptions& options)) {
    return [set](GKeyFile* file, const char* group, const char* key, GameOptions& options,
                 GError** error) {
        GCharOwner value(g_key_file_get_string(file, group, key, error));
        if (*error != nullptr) return false;
        const std::string why = set(value.get(), options);
        if (why.empty()) return true;
        // The setters' answers end with the text from the file, so they go through
        // printableExcerpt before they enter the message. The answer is worded to follow the key:
        // "[display] vsync wants on or off, not maybe".
        g_set_error(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_INVALID_VALUE, "[%s] %s %s", group,
                    key, printableExcerpt(why, 80).c_str());
        return false;
    };
}

// As in the other setters here, an empty answer means accepted, and a refusal leaves the options
// untouched. The two words are tried first; 1600x900 matches neither and goes on to
// parseWindowSize.
std::string setWindow(const std::string& text, GameOptions& options) {
    if (text == "false") {
        options.window.reset();
    } else if (text == "true") {
        options.window = WindowSize{};
    } else if (const std::optional<WindowSize> size = parseWindowSize(text)) {
        options.window = size;
    } else {
        return "wants true, false or WxH (each side 160 to 16384), not " + text;
    }
    return {};
}

// The number is stored as the player wrote it, still counted from 1: monitor=2 stores 2.
std::string setMonitor(const std::string& text, GameOptions& options) {
    const std::optional<int> number = parseWholeNumber(text, 1, 64);
    if (!number) return "wants a monitor's number, 1 the first, not " + text;
    options.monitor = *number;
    return {};
}

// The limits are applied in parseFrameRate; the numbers in the message only repeat them and must
// be kept in step.
std::string setFrameRate(const std::string& text, GameOptions& options) {
    const std::optional<FrameRate> rate = parseFrameRate(text);
    if (!rate) return "wants 30 to 360 or display, not " + text;
    options.frameRate = *rate;
    return {};
}

// The words are compared exactly, so "On" is refused. Leaving the key out keeps whatever
// options.vsync held before.
std::string setVsync(const std::string& text, GameOptions& options) {
    if (text == "on" || text == "true") {
        options.vsync = true;
    } else if (text == "off" || text == "false") {
        options.vsync = false;
    } else {
        return "wants on or off, not " + text;
    }
    return {};
}

using GroupReaders = std::map<std::string, std::map<std::string, KeyReader>>;

// Built on the first call and shared afterwards; the closures keep nothing from one file to the
// next. A name that is not listed here makes readSettingsFile refuse the file, so a new option
// needs its entry in this table.
const GroupReaders& groupReaders() {
    static const GroupReaders readers{
        {"aim",
         {
             {"fit", booleanKey(&GameOptions::fittedAim)},
             {"smoothing", booleanKey(&GameOptions::smoothing)},
             {"smoothing-min-cutoff", numberKey(&GameOptions::smoothingMinCutoff, false)},
             {"smoothing-beta", numberKey(&GameOptions::smoothingBeta, true)},
         }},
        {"sound",
         {
             {"enabled", booleanKey(&GameOptions::sound)},
             {"volume", shareKey(&GameOptions::soundVolume)},
         }},
        {"game",
         {
             {"players", wholeNumberKey(&GameOptions::players, 1, 2)},
             {"arcade", booleanKey(&GameOptions::arcade)},
         }},
        {"display",
         {
             {"window", displayKey(setWindow)},
             {"monitor", displayKey(setMonitor)},
             {"fps", displayKey(setFrameRate)},
             {"vsync", displayKey(setVsync)},
         }},
        {"player1", playerKeys(0)},
        {"player2", playerKeys(1)},
    };
    return readers;
}

}  // namespace

bool readSettingsFile(const std::filesystem::path& file, GameOptions& options,
                      std::string& problem) {
    KeyFileOwner keys(g_key_file_new());
    switch (loadPlayerKeyFile(file, keys.get(), G_KEY_FILE_NONE, problem)) {
        case KeyFileRead::Missing: return true;
        case KeyFileRead::Refused: return false;
        case KeyFileRead::Loaded: break;
    }
    GErrorOwner error;
    // Starting from the caller's values keeps those whose keys the file leaves out. If volume=0.5
    // is read and a later key is bad, the new volume is dropped along with the copy.
    GameOptions read = options;
    gsize groupCount = 0;
    StrvOwner groups(g_key_file_get_groups(keys.get(), &groupCount));
    for (gsize g = 0; g < groupCount; ++g) {
        const char* group = groups.get()[g];
        const auto readers = groupReaders().find(group);
        if (readers == groupReaders().end()) {
            problem = "unknown group [" + printableExcerpt(group) + "]";
            return false;
        }
        gsize keyCount = 0;
        // No error is asked for: the group's name came from this same key file, so it cannot be
        // missing.
        StrvOwner names(g_key_file_get_keys(keys.get(), group, &keyCount, nullptr));
        for (gsize k = 0; k < keyCount; ++k) {
            const char* key = names.get()[k];
            const auto reader = readers->second.find(key);
            if (reader == readers->second.end()) {
                // The group has matched the table by now, so only the key is still unchecked text
                // from the file.
                problem = "unknown key " + printableExcerpt(key) + " in [" + group + "]";
                return false;
            }
            // One error object serves all the readers. That works because the first failure ends
            // the loop, so no reader is handed an error that is already set.
            if (!reader->second(keys.get(), group, key, read, error.out())) {
                problem = withShortQuotes(error->message);
                return false;
            }
        }
    }
    options = read;
    return true;
}
