#include "score_schema.h"

#include <array>
#include <string>

#include "score_database.h"
#include "sqlite_statement.h"

namespace {

constexpr std::array<const char*, kScoreSchemaVersion> kSteps{
    // 0 -> 1: the matches, their players and their shots.
    "CREATE TABLE matches("
    " id INTEGER PRIMARY KEY,"
    " mode TEXT NOT NULL,"
    " started_at INTEGER NOT NULL,"
    " players INTEGER NOT NULL);"
    "CREATE TABLE match_players("
    " match_id INTEGER NOT NULL REFERENCES matches(id) ON DELETE CASCADE,"
    " seat INTEGER NOT NULL,"
    " port TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " shots INTEGER NOT NULL,"
    " hits INTEGER NOT NULL,"
    " PRIMARY KEY(match_id, seat));"
    "CREATE TABLE shots("
    " match_id INTEGER NOT NULL REFERENCES matches(id) ON DELETE CASCADE,"
    " seat INTEGER NOT NULL,"
    " number INTEGER NOT NULL,"
    " seconds REAL NOT NULL,"
    " x REAL NOT NULL, y REAL NOT NULL,"
    " target_x REAL, target_y REAL,"
    " hit INTEGER NOT NULL,"
    " ring INTEGER,"
    " reaction REAL,"
    " PRIMARY KEY(match_id, number));",
    // 1 -> 2: the players' initials for the high-score tables, and the
    // indexes that the tables and the recent scores are read by.
    "ALTER TABLE match_players ADD COLUMN initials TEXT NOT NULL DEFAULT '';"
    "CREATE INDEX matches_by_mode ON matches(mode, players, id);"
    "CREATE INDEX match_players_by_port ON match_players(port, match_id);",
};

int readVersion(sqlite3* connection, int& version) {
    SqliteStatement query(connection, "PRAGMA user_version");
    if (!query.prepared()) return query.prepareResult();
    const int result = query.step();
    if (result != SQLITE_ROW) return result;
    version = static_cast<int>(query.integer(0));
    return SQLITE_OK;
}

}  // namespace

std::span<const char* const> scoreSchemaSteps() { return kSteps; }

SchemaState prepareScoreSchema(sqlite3* connection, int& code) {
    // Most opens find the file up to date: a read answers that without
    // taking the write lock that another game may hold.
    int version = 0;
    code = readVersion(connection, version);
    if (code != SQLITE_OK) return SchemaState::Failed;
    if (version == kScoreSchemaVersion) return SchemaState::Ready;
    if (version > kScoreSchemaVersion) return SchemaState::Newer;

    code = execute(connection, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return SchemaState::Failed;
    // Read again under the lock: another game may have migrated meanwhile.
    code = readVersion(connection, version);
    if (code == SQLITE_OK && version > kScoreSchemaVersion) {
        execute(connection, "ROLLBACK");
        return SchemaState::Newer;
    }
    for (int step = version; code == SQLITE_OK && step < kScoreSchemaVersion; ++step)
        code = execute(connection, kSteps[static_cast<std::size_t>(step)]);
    if (code == SQLITE_OK) {
        const std::string setVersion =
            "PRAGMA user_version = " + std::to_string(kScoreSchemaVersion);
        code = execute(connection, setVersion.c_str());
    }
    if (code == SQLITE_OK) code = execute(connection, "COMMIT");
    if (code != SQLITE_OK) {
        execute(connection, "ROLLBACK");
        return SchemaState::Failed;
    }
    return SchemaState::Ready;
}
