#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "match_record.h"
#include "sqlite_owners.h"

// Where the arcade keeps its scores: $XDG_DATA_HOME/gallery/scores.db, by
// default ~/.local/share/gallery/scores.db. Empty when neither
// XDG_DATA_HOME (an absolute path) nor HOME is set.
std::filesystem::path scoreFilePath();

// The schema this build writes (PRAGMA user_version). Older files are
// brought up to it when opened; a newer one is left alone.
inline constexpr int kScoreSchemaVersion = 2;

// The kept matches in one SQLite file, in WAL mode with a busy time-out, so
// that several games (and `gallery --scores`) may use it at once. One
// connection, used by one thread at a time. Every failure answers false or
// nothing and leaves one short reason in problem().
class ScoreDatabase {
public:
    // Opens `file` to keep scores in, making its folder. Whatever is in the
    // file's place and is not a sound score file - a file that is not a
    // database or is damaged, a folder, a FIFO, a socket, a device, or a
    // symbolic link (never followed) - is renamed to
    // `file`.damaged-YYYYMMDD-HHMMSS (with its -wal and -shm) and a new file
    // started; each such move adds one line to `notices`. A file of a newer
    // schema is not touched. Nothing when the file cannot be used at all
    // (an unwritable place, no HOME): `problem` says why.
    static std::optional<ScoreDatabase> openForKeeping(const std::filesystem::path& file,
                                                       std::vector<std::string>& notices,
                                                       std::string& problem);
    // Opens an existing file to read it, changing nothing on disk. Nothing,
    // with `problem` empty, when there is no file (no scores yet); with
    // `problem` set when it cannot be read.
    static std::optional<ScoreDatabase> openForReading(const std::filesystem::path& file,
                                                       std::string& problem);

    // The match with its players and shots, in one transaction: all of it is
    // kept or nothing. Its id.
    std::optional<std::int64_t> save(const MatchRecord& match);
    // Copies what the saves wrote ahead into the file proper, as far as no
    // reader holds it back. The file's own automatic copy is off, so that it
    // never lands inside a save (it syncs the disk); the keeper calls this
    // after a save has answered, and the last connection's close does it too.
    bool checkpoint();
    // The initials of one player of a kept match.
    bool setInitials(std::int64_t matchId, int seat, const std::string& initials);

    // The best `limit` scores above zero of `mode` at `players`, best first;
    // of equal scores the earlier match first.
    std::optional<std::vector<HighScore>> highScores(const std::string& mode, int players,
                                                     int limit);
    // The place of one player's score of a kept match in that table (1 is
    // the best), counted as highScores orders; 0 for a score of zero.
    std::optional<int> rankOf(std::int64_t matchId, int seat);
    // The last `limit` scores of `mode` at `players` played at `port`,
    // oldest first.
    std::optional<std::vector<std::int64_t>> recentScores(const std::string& mode, int players,
                                                          const std::string& port, int limit);
    // The initials entered last at `port`, else the last entered anywhere;
    // empty when none were.
    std::optional<std::string> lastInitials(const std::string& port);
    // The matches kept.
    std::optional<std::int64_t> matchCount();

    const std::string& problem() const { return problem_; }

private:
    explicit ScoreDatabase(SqliteOwner connection) : connection_(std::move(connection)) {}
    bool fail(const char* what);

    SqliteOwner connection_;
    std::string problem_;
};
