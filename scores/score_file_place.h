#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What stands at the score file's place, looked at without following a
// symbolic link. A regular file that does not begin as every SQLite file
// does is NotADatabase: it is known before SQLite opens it, which would
// delete a -wal beside it that may belong to it.
enum class ScorePlace { Missing, RegularFile, NotADatabase, Other, Unreadable };

// `what` names an Other (e.g. "a folder"); `problem` an Unreadable.
ScorePlace lookAtScorePlace(const std::filesystem::path& file, std::string& what,
                            std::string& problem);

// Renames what stands at `file` - itself, never a link's target - to
// `file`.damaged-YYYYMMDD-HHMMSS (a number added when that is taken), and its
// -wal and -shm beside it, which belong to it and would otherwise be read
// into the new file. Adds "`file` ..., moved aside to ..." to `notices`.
// False with `problem` set when it could not be moved.
bool moveScoreFileAside(const std::filesystem::path& file, const std::string& why,
                        std::vector<std::string>& notices, std::string& problem);
