/*
 * Turns the kept high scores into a listing, as text or as JSON. readScoreTables does the querying
 * and returns finished tables; the two writers only format these and touch no database. Both
 * number the ranks by position, relying on the scores coming best first, and take titles from the
 * same list of modes.
 */
#include "score_listing.h"

#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

namespace {

// A mode that is not in the list falls back to its own name.
std::string titleOf(const std::string& mode, const std::vector<ListedMode>& modes) {
    for (const ListedMode& listed : modes)
        if (listed.name == mode) return listed.title;
    return mode;
}

std::string formatTime(std::int64_t seconds, const char* format, bool utc) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (utc) {
        gmtime_r(&time, &parts);
    } else {
        localtime_r(&time, &parts);
    }
    // With a four-digit year, the longest result of the formats used here takes 20 characters and
    // a terminator.
    char text[40];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

double accuracyOf(const HighScore& score) {
    // 100.0 makes this a floating division: 7 hits of 8 shots give 87.5. No shots would mean 0 /
    // 0, so they answer 0.
    return score.shots > 0 ? 100.0 * score.hits / score.shots : 0.0;
}

}  // namespace

// One failed query gives up the whole listing, so nothing means a failure and an empty vector
// means no scores. One and two players are asked for apart: three modes take six queries.
std::optional<std::vector<HighScoreTable>> readScoreTables(ScoreDatabase& database,
                                                           const std::vector<ListedMode>& modes,
                                                           int limit) {
    std::vector<HighScoreTable> tables;
    for (const ListedMode& mode : modes) {
        for (int players = 1; players <= 2; ++players) {
            std::optional<std::vector<HighScore>> scores =
                database.highScores(mode.name, players, limit);
            if (!scores) return std::nullopt;
            if (!scores->empty()) tables.push_back({mode.name, players, std::move(*scores)});
        }
    }
    return tables;
}

std::string scoreListingText(const std::vector<HighScoreTable>& tables,
                             const std::vector<ListedMode>& modes) {
    if (tables.empty()) return "No scores yet.\n";
    std::string text;
    for (const HighScoreTable& table : tables) {
        if (!text.empty()) text += '\n';
        text +=
            titleOf(table.mode, modes) + (table.players == 1 ? ", 1 PLAYER\n" : ", 2 PLAYERS\n");
        int rank = 0;
        for (const HighScore& score : table.scores) {
            char line[128];
            // Fixed widths keep the columns in line: a score of 1500 is padded to 7 places with
            // three spaces in front. The string from formatTime lives until the call is over, so
            // its c_str stays valid.
            std::snprintf(line, sizeof line, "%2d. %-3s %7lld  %d/%d hits  %s\n", ++rank,
                          score.initials.empty() ? "---" : score.initials.c_str(),
                          static_cast<long long>(score.score), score.hits, score.shots,
                          formatTime(score.startedAt, "%Y-%m-%d %H:%M", false).c_str());
            text += line;
        }
    }
    return text;
}

std::string scoreListingJson(const std::vector<HighScoreTable>& tables,
                             const std::vector<ListedMode>& modes) {
    // Made an array outright: a default json value is null, and no tables are to come out as [].
    nlohmann::json listed = nlohmann::json::array();
    for (const HighScoreTable& table : tables) {
        nlohmann::json scores = nlohmann::json::array();
        int rank = 0;
        for (const HighScore& score : table.scores) {
            scores.push_back(
                {{"rank", ++rank},
                 {"initials", score.initials},
                 {"score", score.score},
                 {"shots", score.shots},
                 {"hits", score.hits},
                 {"accuracy", accuracyOf(score)},
                 {"started_at", formatTime(score.startedAt, "%Y-%m-%dT%H:%M:%SZ", true)}});
        }
        listed.push_back({{"mode", table.mode},
                          {"title", titleOf(table.mode, modes)},
                          {"players", table.players},
                          {"scores", std::move(scores)}});
    }
    // The library's default object sorts its keys, so they appear alphabetically and not in the
    // order written above.
    return nlohmann::json{{"tables", std::move(listed)}}.dump(2) + "\n";
}
