/*
 * Builds sample matches and looks into score files from outside the code under test, through
 * short-lived SQLite connections of its own. The single-value queries share one path: open the
 * file, prepare, take one step and return the first column as text. Failures travel along that
 * path as text too, and the numeric helpers turn whatever is not purely digits into -1. Nothing is
 * kept between calls, so each answer reflects the file as it is at that moment.
 */
#include "score_test_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "sqlite_owners.h"

namespace {

// Without the create flag a missing file stays missing, so looking cannot make one. The owner
// takes the handle before any result is considered, since SQLite may hand one out even when
// opening fails. The timeout lets a query wait up to five seconds for another connection's lock.
SqliteOwner connectTo(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteOwner connection(raw);
    sqlite3_busy_timeout(raw, 5000);
    return connection;
}

std::string firstText(const std::filesystem::path& file, const std::string& query) {
    SqliteOwner connection = connectTo(file);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(connection.get(), query.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        return "cannot prepare: " + std::string(sqlite3_errmsg(connection.get()));
    // Declared after the connection and so destroyed before it: the statement is finalized before
    // its connection closes.
    SqliteStatementOwner statement(raw);
    if (sqlite3_step(raw) != SQLITE_ROW)
        return "no row: " + std::string(sqlite3_errmsg(connection.get()));
    const unsigned char* text = sqlite3_column_text(raw, 0);
    // SQLite owns this text only as long as the statement lives, so it is copied into the returned
    // string here. An SQL NULL becomes an empty string.
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

MatchRecord sampleMatch(const std::string& mode, std::vector<std::int64_t> scores, int shots,
                        const std::string& port) {
    MatchRecord match;
    match.mode = mode;
    match.startedAt = 1'798'000'000;
    for (std::size_t seat = 0; seat < scores.size(); ++seat) {
        // The hit count agrees with the shots below for even numbers: with 4 shots, shots 0 and 2
        // hit, which makes 2.
        match.players.push_back({seat == 0 ? port : "2-1", scores[seat], shots, shots / 2, ""});
        for (int shot = 0; shot < shots; ++shot) {
            match.shots.push_back({static_cast<int>(seat), 1.0 + shot, 640.0 + shot, 360.0, 650.0,
                                   350.0, shot % 2 == 0, shot % 4, std::nullopt});
        }
    }
    return match;
}

int userVersionOf(const std::filesystem::path& file) {
    const std::string version = firstText(file, "PRAGMA user_version");
    // The digit check comes first because stoi throws on text without a leading number, such as
    // the error messages firstText returns.
    if (version.empty() || version.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(version);
}

std::string integrityOf(const std::filesystem::path& file) {
    return firstText(file, "PRAGMA integrity_check");
}

std::int64_t countOf(const std::filesystem::path& file, const std::string& query) {
    const std::string count = firstText(file, query);
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(count);
}

bool executeOn(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteOwner connection(raw);
    return sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::vector<std::string> namesStartingWith(const std::filesystem::path& folder,
                                           const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a folder that cannot be read yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    // Directory order is unspecified; sorted, a name comes before the same name with a suffix,
    // which tests rely on to pair a file with its -wal.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
