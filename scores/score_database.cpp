/*
 * Keeps finished matches in an SQLite file and answers questions about them: best scores, ranks,
 * recent scores and last initials. Opening goes from a look at the place, through a retrying open
 * that sets up the connection and its schema, to a ScoreDatabase that owns the connection. The
 * opener for keeping moves a damaged or foreign file aside and starts anew; the one for reading
 * leaves it and reports. Afterwards every method works on that one connection and leaves its
 * failure text in problem_. Ids returned by save are what setInitials and rankOf take.
 */
#include "score_database.h"

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "score_file_place.h"
#include "score_schema.h"
#include "sqlite_statement.h"

namespace {

// Long enough for another game's save or migration; saves take
// milliseconds.
constexpr int kBusyTimeoutMilliseconds = 5000;

// SQLite may answer with an extended code, whose low byte is the primary one: 267
// (SQLITE_CORRUPT_VTAB) & 0xff gives 11, SQLITE_CORRUPT. Comparing the whole code would miss such
// cases.
bool damagedCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// How an open went: ready, the file damaged (to be moved aside), or failed.
enum class Opening { Ready, Damaged, Failed };

// The default outcome is Failed, so an early return that only fills in problem already reports a
// failure. The connection may be held after a failure too, and has to be closed before a retry or
// before the file is moved.
struct OpenAttempt {
    Opening outcome = Opening::Failed;
    bool busy = false;  // with Failed: another game held the file meanwhile
    SqliteOwner connection;
    // With Failed it is a whole message; with Damaged only the end of a sentence, such as "is
    // damaged", which the callers join to the file's name.
    std::string problem;  // with Damaged: what is wrong with the file
};

// sqlite3_errmsg describes the latest call on the connection, so this has to come before any other
// call on it. The text is copied into the string because SQLite owns the original. Without a
// connection only the code is left to explain the failure.
std::string sqliteMessage(sqlite3* connection, int code) {
    return connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
}

// "ok" or the first problem that quick_check finds; a code on failure.
int quickCheck(sqlite3* connection, std::string& verdict) {
    // The argument 1 stops the check at its first problem, so one row is enough. verdict is
    // written only when a row came; on a failure the caller's value stands.
    SqliteStatement check(connection, "PRAGMA quick_check(1)");
    if (!check.prepared()) return check.prepareResult();
    const int result = check.step();
    if (result != SQLITE_ROW) return result;
    verdict = check.text(0);
    return SQLITE_OK;
}

// Each step runs only while code is still SQLITE_OK, so the first failure falls through to the
// tests below, which sort it into damaged, busy or otherwise failed.
OpenAttempt openConnection(const std::filesystem::path& file, int flags, bool check) {
    OpenAttempt attempt;
    sqlite3* raw = nullptr;
    // NOFOLLOW: a link put in the file's place meanwhile is refused, not
    // followed.
    int code = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    // sqlite3_open_v2 usually hands back a handle even when it fails, and that one needs closing
    // too, so it is given to its owner before code is looked at.
    attempt.connection.reset(raw);
    sqlite3* connection = attempt.connection.get();
    if (code == SQLITE_OK) code = sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds);
    // The first statement reads the file's header: a file that is not a
    // database fails here.
    if (code == SQLITE_OK) code = execute(connection, "PRAGMA journal_mode = WAL");
    // These settings belong to the connection, not to the file, so each open makes them again.
    // With wal_autocheckpoint at 0 a commit never stops to copy the log into the main file;
    // checkpoint() does that when asked.
    if (code == SQLITE_OK) {
        // WAL keeps a killed game's last save whole; NORMAL skips the sync per
        // save, losing at most the last saves at a power cut, never the file.
        code = execute(connection,
                       "PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON; "
                       "PRAGMA wal_autocheckpoint = 0");
    }
    // Starts as "ok" so that an open without the check passes the verdict test below.
    std::string verdict = "ok";
    if (code == SQLITE_OK && check) code = quickCheck(connection, verdict);
    // Tested before the general failure: damage found by any step above lets the file be moved
    // aside, while other errors leave it in place.
    if (damagedCode(code)) {
        attempt.outcome = Opening::Damaged;
        attempt.problem = (code & 0xff) == SQLITE_NOTADB ? "is not a score database" : "is damaged";
        return attempt;
    }
    if (code != SQLITE_OK) {
        attempt.busy = (code & 0xff) == SQLITE_BUSY;
        attempt.problem = "cannot open " + file.string() + ": " + sqliteMessage(connection, code);
        return attempt;
    }
    if (verdict != "ok") {
        attempt.outcome = Opening::Damaged;
        attempt.problem = "is damaged";
        return attempt;
    }
    // SQLite quietly falls back to read-only when a file asked for read-write is write-protected.
    // This is caught before the schema step, which may need to write. busy stays false, so waiting
    // is not tried.
    if (sqlite3_db_readonly(connection, "main") == 1 && (flags & SQLITE_OPEN_READWRITE) != 0) {
        attempt.problem = "cannot write " + file.string();
        return attempt;
    }
    switch (prepareScoreSchema(connection, code)) {
        case SchemaState::Ready: attempt.outcome = Opening::Ready; break;
        // The outcome stays Failed, not Damaged, so a newer file is never moved aside and its
        // matches stay where they are.
        case SchemaState::Newer:
            attempt.problem = file.string() + " was written by a newer version of gallery";
            break;
        case SchemaState::Failed:
            if (damagedCode(code)) {
                attempt.outcome = Opening::Damaged;
                attempt.problem = "is damaged";
            } else {
                attempt.busy = (code & 0xff) == SQLITE_BUSY;
                attempt.problem =
                    "cannot use " + file.string() + ": " + sqliteMessage(connection, code);
            }
            break;
    }
    return attempt;
}

// SQLite answers BUSY at once, without its busy handler, while another
// connection turns a new file to WAL or recovers one; that passes within
// milliseconds, so the open is tried again for as long as the busy time-out.
OpenAttempt openWaiting(const std::filesystem::path& file, int flags, bool check) {
    // The deadline is tested after an attempt, so at least one is made and the last one's problem
    // is what the caller sees. It bounds when a new attempt may start, not the whole wait: one
    // begun just before 5 seconds can still wait in SQLite's own busy handler.
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMilliseconds);
    for (;;) {
        OpenAttempt attempt = openConnection(file, flags, check);
        if (!attempt.busy || std::chrono::steady_clock::now() > giveUp) return attempt;
        // Closed before the sleep, so that this handle holds nothing the other game may be waiting
        // for.
        attempt.connection.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

// Gives XDG_DATA_HOME=/data the path /data/gallery/scores.db. When neither variable helps the path
// is empty, which both open functions test for first.
std::filesystem::path scoreFilePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // XDG base directories: a relative path does not count.
    if (data != nullptr && data[0] == '/') return std::filesystem::path(data) / "gallery/scores.db";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::filesystem::path(home) / ".local/share/gallery/scores.db";
}

std::optional<ScoreDatabase> ScoreDatabase::openForKeeping(const std::filesystem::path& file,
                                                           std::vector<std::string>& notices,
                                                           std::string& problem) {
    if (file.empty()) {
        problem = "neither XDG_DATA_HOME nor HOME is set";
        return std::nullopt;
    }
    // With an error_code the call reports instead of throwing, and directories that already exist
    // are no error.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        problem = "cannot make " + file.parent_path().string() + ": " + error.message();
        return std::nullopt;
    }
    // A second round only after something was moved aside: the place is
    // then free for a new file.
    for (int round = 0; round < 2; ++round) {
        std::string what;
        // Inside this switch, continue goes on to the next round of the loop, while break leaves
        // only the switch and leads to the open below.
        switch (lookAtScorePlace(file, what, problem)) {
            case ScorePlace::Unreadable: return std::nullopt;
            case ScorePlace::Other:
                if (!moveScoreFileAside(file, "is " + what + ", not a score file", notices,
                                        problem))
                    return std::nullopt;
                continue;
            case ScorePlace::NotADatabase:
                if (!moveScoreFileAside(file, "is not a score database", notices, problem))
                    return std::nullopt;
                continue;
            case ScorePlace::Missing:
            case ScorePlace::RegularFile: break;
        }
        OpenAttempt attempt = openWaiting(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
        if (attempt.outcome == Opening::Ready) return ScoreDatabase(std::move(attempt.connection));
        // A file that is merely busy, unwritable or newer may hold good scores, so only Damaged
        // goes on to the move.
        if (attempt.outcome == Opening::Failed) {
            problem = attempt.problem;
            return std::nullopt;
        }
        attempt.connection.reset();  // closed before its file moves
        if (!moveScoreFileAside(file, attempt.problem, notices, problem)) return std::nullopt;
    }
    // Reached when both rounds moved something aside, so that even the second found no usable file
    // in the place.
    problem = "cannot start a new " + file.string();
    return std::nullopt;
}

// Changes no place on disk: a foreign or damaged file is reported, not moved. An empty path gives
// no database and an empty problem, so having nowhere to look is not reported as an error.
std::optional<ScoreDatabase> ScoreDatabase::openForReading(const std::filesystem::path& file,
                                                           std::string& problem) {
    problem.clear();
    if (file.empty()) return std::nullopt;
    std::string what;
    switch (lookAtScorePlace(file, what, problem)) {
        case ScorePlace::Missing:
        case ScorePlace::Unreadable: return std::nullopt;
        case ScorePlace::Other:
            problem = file.string() + " is " + what + ", not a score file";
            return std::nullopt;
        case ScorePlace::NotADatabase:
            problem = file.string() + " is not a score database";
            return std::nullopt;
        case ScorePlace::RegularFile: break;
    }
    // Without CREATE: nothing is made; an older file is still brought up to
    // date, which keeps every match.
    OpenAttempt attempt = openWaiting(file, SQLITE_OPEN_READWRITE, false);
    if (attempt.outcome == Opening::Ready) return ScoreDatabase(std::move(attempt.connection));
    problem = attempt.outcome == Opening::Damaged ? file.string() + " " + attempt.problem
                                                  : attempt.problem;
    return std::nullopt;
}

// Always false, so that a bool method can return it directly. Call it right after the failing
// step, before another call on the connection replaces SQLite's message.
bool ScoreDatabase::fail(const char* what) {
    problem_ = std::string(what) + ": " + sqlite3_errmsg(connection_.get());
    return false;
}

// The match, its players and its shots go in as one transaction: either all are kept and the
// match's id is returned, or none are. A failed step clears saved, which skips the remaining
// inserts and the commit.
std::optional<std::int64_t> ScoreDatabase::save(const MatchRecord& match) {
    sqlite3* connection = connection_.get();
    // IMMEDIATE: the write lock is taken (or waited for) at once, so that
    // two games saving at once take turns instead of failing midway.
    if (execute(connection, "BEGIN IMMEDIATE") != SQLITE_OK) {
        fail("cannot save the match");
        return std::nullopt;
    }
    bool saved = true;
    SqliteStatement addMatch(connection,
                             "INSERT INTO matches(mode, started_at, players) VALUES(?, ?, ?)");
    addMatch.bind(1, match.mode)
        .bind(2, match.startedAt)
        .bind(3, static_cast<std::int64_t>(match.players.size()));
    saved = addMatch.step() == SQLITE_DONE;
    // Read before the players and shots are inserted, since those inserts can change the
    // connection's last row id. After a failed insert the value is stale, but then saved is false
    // and nothing uses it.
    const std::int64_t matchId = sqlite3_last_insert_rowid(connection);

    SqliteStatement addPlayer(connection,
                              "INSERT INTO match_players(match_id, seat, port, score, shots, "
                              "hits, initials) VALUES(?, ?, ?, ?, ?, ?, ?)");
    for (std::size_t seat = 0; saved && seat < match.players.size(); ++seat) {
        const PlayerResult& player = match.players[seat];
        // SQLite refuses new bindings on a statement that has been stepped and not reset. The
        // reset lets one prepared statement serve every seat.
        addPlayer.reset();
        addPlayer.bind(1, matchId)
            .bind(2, static_cast<std::int64_t>(seat))
            .bind(3, player.port)
            .bind(4, player.score)
            .bind(5, static_cast<std::int64_t>(player.shots))
            .bind(6, static_cast<std::int64_t>(player.hits))
            .bind(7, player.initials);
        saved = addPlayer.step() == SQLITE_DONE;
    }

    SqliteStatement addShot(
        connection,
        "INSERT INTO shots(match_id, seat, number, seconds, x, y, target_x, "
        "target_y, hit, ring, reaction) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // number counts through the whole match, not per seat: shots by seats 0, 1, 0 are stored as 0,
    // 1, 2, which keeps the order of fire between players.
    for (std::size_t number = 0; saved && number < match.shots.size(); ++number) {
        const ShotRecord& shot = match.shots[number];
        addShot.reset();
        addShot.bind(1, matchId)
            .bind(2, static_cast<std::int64_t>(shot.seat))
            .bind(3, static_cast<std::int64_t>(number))
            .bind(4, shot.seconds)
            .bind(5, shot.x)
            .bind(6, shot.y)
            .bind(7, shot.targetX)
            .bind(8, shot.targetY)
            .bind(9, static_cast<std::int64_t>(shot.hit ? 1 : 0))
            .bind(10, shot.ring)
            .bind(11, shot.reaction);
        saved = addShot.step() == SQLITE_DONE;
    }
    // A COMMIT can fail and leave the transaction open, so its result counts like that of an
    // insert and leads to the same rollback.
    if (saved) saved = execute(connection, "COMMIT") == SQLITE_OK;
    if (!saved) {
        // Comes before the ROLLBACK, which would replace the error message that explains the
        // failure.
        fail("cannot save the match");
        execute(connection, "ROLLBACK");
        return std::nullopt;
    }
    return matchId;
}

bool ScoreDatabase::checkpoint() {
    if (execute(connection_.get(), "PRAGMA wal_checkpoint(PASSIVE)") != SQLITE_OK)
        return fail("cannot write the file ahead");
    return true;
}

bool ScoreDatabase::setInitials(std::int64_t matchId, int seat, const std::string& initials) {
    SqliteStatement update(connection_.get(),
                           "UPDATE match_players SET initials = ? WHERE match_id = ? AND seat = ?");
    update.bind(1, initials).bind(2, matchId).bind(3, static_cast<std::int64_t>(seat));
    // An UPDATE that matches no row also ends in SQLITE_DONE, so true does not prove that the
    // match and seat exist.
    if (update.step() != SQLITE_DONE) return fail("cannot keep the initials");
    return true;
}

// One-player and two-player matches have separate tables, and scores of 0 or less are left out.
// Equal scores go to the earlier match, then the lower seat; rankOf counts by the same order, so
// the two must change together.
std::optional<std::vector<HighScore>> ScoreDatabase::highScores(const std::string& mode,
                                                                int players, int limit) {
    SqliteStatement query(connection_.get(),
                          "SELECT p.match_id, p.seat, p.initials, p.score, p.shots, p.hits, "
                          "m.started_at FROM matches m JOIN match_players p ON p.match_id = m.id "
                          "WHERE m.mode = ? AND m.players = ? AND p.score > 0 "
                          "ORDER BY p.score DESC, p.match_id, p.seat LIMIT ?");
    query.bind(1, mode).bind(2, static_cast<std::int64_t>(players)).bind(3, std::int64_t{limit});
    std::vector<HighScore> scores;
    int result = SQLITE_OK;
    while ((result = query.step()) == SQLITE_ROW) {
        scores.push_back({query.integer(0), static_cast<int>(query.integer(1)), query.text(2),
                          query.integer(3), static_cast<int>(query.integer(4)),
                          static_cast<int>(query.integer(5)), query.integer(6)});
    }
    // The loop ends both at the last row and on an error; only SQLITE_DONE means the list is
    // complete. An empty list is a valid answer, no value a failure.
    if (result != SQLITE_DONE) {
        fail("cannot read the high scores");
        return std::nullopt;
    }
    return scores;
}

// The rank is 1 plus the number of results ahead in the same mode and player count. With 900 in
// match 3 and 700 for both seats of match 5, seat 1 has two ahead and ranks 3. A score of 0 or
// less gives 0, no rank. The rank has no limit, so it can lie beyond the end of a shown table.
std::optional<int> ScoreDatabase::rankOf(std::int64_t matchId, int seat) {
    SqliteStatement query(
        connection_.get(),
        "SELECT CASE WHEN me.score <= 0 THEN 0 ELSE 1 + (SELECT count(*) FROM match_players p "
        " JOIN matches m ON m.id = p.match_id "
        " WHERE m.mode = mine.mode AND m.players = mine.players AND (p.score > me.score "
        "  OR (p.score = me.score AND (p.match_id < me.match_id "
        "   OR (p.match_id = me.match_id AND p.seat < me.seat))))) END "
        "FROM match_players me JOIN matches mine ON mine.id = me.match_id "
        "WHERE me.match_id = ? AND me.seat = ?");
    query.bind(1, matchId).bind(2, static_cast<std::int64_t>(seat));
    // An unknown match or seat yields no row and is treated as a failure, unlike rank 0.
    if (query.step() != SQLITE_ROW) {
        fail("cannot rank the match");
        return std::nullopt;
    }
    return static_cast<int>(query.integer(0));
}

std::optional<std::vector<std::int64_t>> ScoreDatabase::recentScores(const std::string& mode,
                                                                     int players,
                                                                     const std::string& port,
                                                                     int limit) {
    // The inner query takes the newest matches, the outer one turns them back to oldest first: of
    // matches 1 to 5 with limit 3 it picks 5, 4, 3 and returns the scores of 3, 4, 5. Scores of 0
    // count here, unlike in highScores.
    SqliteStatement query(connection_.get(),
                          "SELECT score FROM (SELECT p.score, p.match_id FROM matches m "
                          "JOIN match_players p ON p.match_id = m.id "
                          "WHERE m.mode = ? AND m.players = ? AND p.port = ? "
                          "ORDER BY p.match_id DESC LIMIT ?) ORDER BY match_id");
    query.bind(1, mode)
        .bind(2, static_cast<std::int64_t>(players))
        .bind(3, port)
        .bind(4, std::int64_t{limit});
    std::vector<std::int64_t> scores;
    int result = SQLITE_OK;
    while ((result = query.step()) == SQLITE_ROW) scores.push_back(query.integer(0));
    if (result != SQLITE_DONE) {
        fail("cannot read the recent scores");
        return std::nullopt;
    }
    return scores;
}

std::optional<std::string> ScoreDatabase::lastInitials(const std::string& port) {
    // The comparison port = ? is 1 or 0, so descending order puts this port's rows first and other
    // ports' after them. If the port has initials from match 4 and another has some from match 9,
    // those of match 4 win; a port without any gets those of match 9.
    SqliteStatement query(connection_.get(),
                          "SELECT initials FROM match_players WHERE initials <> '' "
                          "ORDER BY port = ? DESC, match_id DESC LIMIT 1");
    query.bind(1, port);
    const int result = query.step();
    // No initials entered yet is an empty string, kept apart from the missing value that marks a
    // failure.
    if (result == SQLITE_DONE) return std::string();
    if (result != SQLITE_ROW) {
        fail("cannot read the last initials");
        return std::nullopt;
    }
    return query.text(0);
}

std::optional<std::int64_t> ScoreDatabase::matchCount() {
    SqliteStatement query(connection_.get(), "SELECT count(*) FROM matches");
    // count(*) gives a row even for an empty table, with 0 in it, so a step without a row is an
    // error.
    if (query.step() != SQLITE_ROW) {
        fail("cannot count the matches");
        return std::nullopt;
    }
    return query.integer(0);
}
