// Initials entered by shooting keys: letters, DEL, END, the offered ones.
#include <gtest/gtest.h>

#include "initials_entry.h"

namespace {

std::size_t keyOf(const std::string& label) {
    for (std::size_t key = 0; key < initialsKeys().size(); ++key)
        if (initialsKeys()[key].label == label) return key;
    return initialsKeys().size();
}

TEST(InitialsEntry, KeysEnterTakeBackAndEnd) {
    const struct {
        const char* offered;
        std::vector<std::string> presses;
        const char* initials;
        bool done;
    } cases[] = {
        {"", {"A", "B", "C", "END"}, "ABC", true},
        {"", {"A", "B", "C", "D"}, "ABC", false},  // three at most
        {"", {"A", "DEL", "DEL", "Z"}, "Z", false},
        {"", {"END"}, "", false},       // nothing to end with
        {"KIM", {"END"}, "KIM", true},  // the offered ones, taken again
        {"KIM", {"DEL", "T", "END"}, "KIT", true},
        {"kim", {"END"}, "", false},  // not letters A-Z: not offered
        {"ABCD", {"X", "END"}, "X", true},
        {"", {"Q", "END", "R"}, "Q", true},  // nothing after the end
    };
    for (const auto& c : cases) {
        InitialsEntry entry(c.offered);
        for (const std::string& press : c.presses) entry.press(keyOf(press));
        EXPECT_EQ(entry.initials(), c.initials) << c.offered;
        EXPECT_EQ(entry.done(), c.done) << c.offered;
    }
}

TEST(InitialsEntry, AShotFindsTheKeyItLandsOn) {
    const auto& keys = initialsKeys();
    EXPECT_EQ(keys[0].label, "A");
    EXPECT_EQ(keys[25].label, "Z");
    for (std::size_t key = 0; key < keys.size(); ++key) {
        const Point centre = keys[key].centre;
        EXPECT_EQ(initialsKeyAt(centre), key);
        EXPECT_EQ(initialsKeyAt({centre.x + kInitialsKeyWidth / 2 - 1, centre.y - 40}), key);
        EXPECT_GE(centre.x - kInitialsKeyWidth / 2, 0);
        EXPECT_LE(centre.y + kInitialsKeyHeight / 2, kWindowHeight);
    }
    // Between two keys and off the keyboard: none.
    EXPECT_EQ(initialsKeyAt({(keys[0].centre.x + keys[1].centre.x) / 2, keys[0].centre.y}),
              std::nullopt);
    EXPECT_EQ(initialsKeyAt({640, 100}), std::nullopt);
}

}  // namespace
