#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One arcade match as it is kept: what was played, by whom, and every shot.
// Places are window pixels; a shot's and a target's are centres.

struct ShotRecord {
    int seat = 0;        // index into MatchRecord::players
    double seconds = 0;  // since the match began
    double x = 0;        // where the shot landed
    double y = 0;
    // The target's centre at the shot; none when no target stood (a quick
    // draw's false start).
    std::optional<double> targetX;
    std::optional<double> targetY;
    bool hit = false;
    std::optional<int> ring;         // precision: the ring hit, 0 the centre
    std::optional<double> reaction;  // quick draw: seconds from the target's appearance
};

struct PlayerResult {
    std::string port;  // the board's place on the bus, as the game names it
    std::int64_t score = 0;
    int shots = 0;
    int hits = 0;
    std::string initials;  // empty until the player enters them
};

struct MatchRecord {
    std::string mode;                   // the mode's name, e.g. "classic"
    std::int64_t startedAt = 0;         // Unix time, seconds
    std::vector<PlayerResult> players;  // one or two, by seat
    std::vector<ShotRecord> shots;      // in the order they were fired
};

// A line of a high-score table: one player's result in one match.
struct HighScore {
    std::int64_t matchId = 0;
    int seat = 0;
    std::string initials;
    std::int64_t score = 0;
    int shots = 0;
    int hits = 0;
    std::int64_t startedAt = 0;
};

// One table: the best scores of a mode at a number of players, best first.
struct HighScoreTable {
    std::string mode;
    int players = 1;
    std::vector<HighScore> scores;
};
