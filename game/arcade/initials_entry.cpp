/*
 * Builds the key grid once, finds the key under a shot, and applies key presses to the initials
 * until END closes the entry. The index from the lookup is what a press takes, so both rely on the
 * same key order.
 */
#include "initials_entry.h"

#include <cmath>

const std::array<InitialsKey, 28>& initialsKeys() {
    static const std::array<InitialsKey, 28> keys = [] {
        std::array<InitialsKey, 28> made;
        for (std::size_t key = 0; key < made.size(); ++key) {
            const double column = static_cast<double>(key % 7);
            const std::size_t rowIndex = key / 7;  // whole rows
            const double row = static_cast<double>(rowIndex);
            // Column 3 sits on the window's middle. Key 27 (END) has column 6, row 3: 390 right of
            // the middle, at y 600.
            made[key].centre = {kWindowWidth / 2.0 + (column - 3.0) * 130.0, 300.0 + row * 100.0};
            if (key < 26) made[key].label = std::string(1, static_cast<char>('A' + key));
        }
        made[26].label = "DEL";
        made[27].label = "END";
        return made;
    }();
    return keys;
}

std::optional<std::size_t> initialsKeyAt(Point shot) {
    for (std::size_t key = 0; key < initialsKeys().size(); ++key) {
        const Point centre = initialsKeys()[key].centre;
        // Edges count. Keys stand 130 by 100 apart but measure 110 by 84, so gaps remain and no
        // two overlap.
        if (std::abs(shot.x - centre.x) <= kInitialsKeyWidth / 2 &&
            std::abs(shot.y - centre.y) <= kInitialsKeyHeight / 2)
            return key;
    }
    return std::nullopt;
}

InitialsEntry::InitialsEntry(const std::string& offered) {
    // One bad character or a fourth letter drops the whole offer, leaving the entry empty.
    bool letters = !offered.empty() && offered.size() <= kInitialsLength;
    for (const char c : offered) letters = letters && c >= 'A' && c <= 'Z';
    if (letters) initials_ = offered;
}

void InitialsEntry::press(std::size_t key) {
    if (done_ || key >= initialsKeys().size()) return;
    const std::string& label = initialsKeys()[key].label;
    if (label == "DEL") {
        if (!initials_.empty()) initials_.pop_back();
    } else if (label == "END") {
        // With no letters END does nothing, so a finished entry is never empty.
        done_ = !initials_.empty();
    } else if (initials_.size() < kInitialsLength) {
        initials_ += label;
    }
}
