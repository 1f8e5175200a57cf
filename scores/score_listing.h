#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match_record.h"
#include "score_database.h"

// A mode as `gallery --scores` lists it: the name kept in the file and the
// title shown.
struct ListedMode {
    std::string name;   // "quick-draw"
    std::string title;  // "QUICK DRAW"
};

// The tables of `modes`, in that order, one player before two; tables
// without a score are left out.
std::optional<std::vector<HighScoreTable>> readScoreTables(ScoreDatabase& database,
                                                           const std::vector<ListedMode>& modes,
                                                           int limit);

// For people: each table under its title and number of players, one line
// per score (rank, initials, score, hits of shots, the day), a blank line
// between tables. "No scores yet.\n" when there are no tables.
std::string scoreListingText(const std::vector<HighScoreTable>& tables,
                             const std::vector<ListedMode>& modes);

// For programs: {"tables": [{"mode", "title", "players", "scores": [{"rank",
// "initials", "score", "shots", "hits", "accuracy", "started_at"}]}]}, with
// "started_at" in UTC as 2026-12-31T19:40:00Z and accuracy in per cent.
std::string scoreListingJson(const std::vector<HighScoreTable>& tables,
                             const std::vector<ListedMode>& modes);
