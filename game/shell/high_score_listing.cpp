/*
 * Prints the stored high scores to standard output, as text or JSON, and returns 0, or 1 after a
 * message on standard error. The chosen modes decide both which tables are read and what the
 * listing is built for.
 */
#include "high_score_listing.h"

#include <cstdio>
#include <string>
#include <vector>

#include "arcade_mode.h"
#include "score_database.h"
#include "score_keeper.h"
#include "score_listing.h"

int printHighScores(const GameOptions& options, const UserFiles& files) {
    std::vector<ListedMode> modes;
    for (const ArcadeMode mode : kArcadeModes) {
        // An empty scoresMode selects every mode.
        if (!options.scoresMode.empty() && options.scoresMode != modeName(mode)) continue;
        modes.push_back({std::string(modeName(mode)), std::string(modeTitle(mode))});
    }
    std::string problem;
    std::optional<ScoreDatabase> database = ScoreDatabase::openForReading(files.scores, problem);
    // No database and no problem means there is nothing to read, which is not a failure: the
    // listing is still printed, from empty tables.
    if (!database && !problem.empty()) {
        std::fprintf(stderr, "gallery: %s\n", problem.c_str());
        return 1;
    }
    std::vector<HighScoreTable> tables;
    if (database) {
        std::optional<std::vector<HighScoreTable>> read =
            readScoreTables(*database, modes, ScoreKeeper::kTableSize);
        if (!read) {
            std::fprintf(stderr, "gallery: %s\n", database->problem().c_str());
            return 1;
        }
        tables = std::move(*read);
    }
    const std::string listing =
        options.scoresJson ? scoreListingJson(tables, modes) : scoreListingText(tables, modes);
    std::fputs(listing.c_str(), stdout);
    return 0;
}
