#pragma once

#include <array>
#include <optional>
#include <string>

#include "arcade_geometry.h"

// The initials of a high score, entered by shooting keys on screen: the
// letters A to Z, DEL (takes the last letter back) and END (done). A key is
// hit when the shot lands in its rectangle.
struct InitialsKey {
    Point centre;
    std::string label;  // "A".."Z", "DEL", "END"
};

inline constexpr std::size_t kInitialsLength = 3;
inline constexpr double kInitialsKeyWidth = 110;
inline constexpr double kInitialsKeyHeight = 84;

// 7 keys a row, four rows, under the line that shows the initials.
const std::array<InitialsKey, 28>& initialsKeys();
std::optional<std::size_t> initialsKeyAt(Point shot);

// The entry: it starts with the initials offered (the last ones used), so
// that END alone takes them again.
class InitialsEntry {
public:
    // Offered initials are kept only when they are one to three letters A-Z.
    explicit InitialsEntry(const std::string& offered);

    // A shot on key `key` of initialsKeys(): a letter is added while fewer
    // than three stand, DEL takes the last back, END ends the entry when at
    // least one letter stands.
    void press(std::size_t key);
    bool done() const { return done_; }
    const std::string& initials() const { return initials_; }

private:
    std::string initials_;
    bool done_ = false;
};
