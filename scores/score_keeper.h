#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "match_record.h"
#include "score_database.h"

// Where one player of a saved match stands.
struct PlayerStanding {
    int rank = 0;                      // in the mode's table; 0: not in the best kTableSize
    std::vector<std::int64_t> recent;  // this port's last scores in the mode, oldest first
    std::string offeredInitials;       // the initials entered last, at this port if any
};

// What saving a match answers, once it is done.
struct MatchStanding {
    bool kept = false;  // false: not saved (no score file, or the save failed)
    std::int64_t matchId = 0;
    std::vector<PlayerStanding> players;  // by seat
    std::vector<HighScore> table;         // the mode's best, after this match
};

// Keeps the arcade's matches without making a frame wait for the disk: the
// score file is opened, written and read on a thread of the keeper's own,
// which works off a queue in order. The frame thread only queues and, later,
// looks whether an answer is ready.
//
// `report` gets one line for each thing worth telling the player (a file
// moved aside, no scores kept and why, a failed save), on the keeper's
// thread. A keeper without a usable file still answers, with kept false.
class ScoreKeeper {
public:
    static constexpr int kTableSize = 10;
    static constexpr int kRecentScores = 20;

    using Report = std::function<void(const std::string&)>;

    ScoreKeeper(std::filesystem::path file, Report report);
    // Works off everything queued (nothing is lost at exit), then ends the
    // thread.
    ~ScoreKeeper();
    ScoreKeeper(const ScoreKeeper&) = delete;
    ScoreKeeper& operator=(const ScoreKeeper&) = delete;

    // Queues the match; the future is ready once it is saved and ranked.
    std::future<MatchStanding> save(MatchRecord match);
    // Queues the initials of one player of a saved match.
    void setInitials(std::int64_t matchId, int seat, std::string initials);
    // The future is ready when everything queued before is done.
    std::future<void> flush();

private:
    using Job = std::function<void()>;
    void enqueue(Job job);
    void work();

    std::filesystem::path file_;
    Report report_;

    std::mutex mutex_;  // guards jobs_ and stopping_
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;

    // Opened, used and closed by the worker alone; empty when the file
    // cannot be used (nothing is tried again in this run).
    std::optional<ScoreDatabase> database_;
    std::thread worker_;  // last: starts once everything above is made
};
