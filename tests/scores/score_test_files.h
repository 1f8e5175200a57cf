#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "match_record.h"

// What the score tests share: matches to save, and looks into a score file
// through a connection of the test's own.

// A match of `mode` with one player per score, at `port` (seat 0) and
// "2-1" (seat 1), `shots` shots per player, every other a hit.
MatchRecord sampleMatch(const std::string& mode, std::vector<std::int64_t> scores, int shots = 4,
                        const std::string& port = "1-1");

// PRAGMA user_version; -1 when the file cannot be read.
int userVersionOf(const std::filesystem::path& file);
// PRAGMA integrity_check's first line: "ok" for a sound file.
std::string integrityOf(const std::filesystem::path& file);
// The number of rows of a query answering one number; -1 on failure.
std::int64_t countOf(const std::filesystem::path& file, const std::string& query);
// Runs statements on the file; false on failure.
bool executeOn(const std::filesystem::path& file, const std::string& sql);
// The names in `folder` that begin with `prefix`.
std::vector<std::string> namesStartingWith(const std::filesystem::path& folder,
                                           const std::string& prefix);
// The whole content of a file.
std::string contentOf(const std::filesystem::path& file);
