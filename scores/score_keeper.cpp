/*
 * Runs the work on the score database as jobs on one worker thread. The public calls wrap their
 * work in a lambda and queue it under the mutex; work() opens the file, takes the jobs one by one
 * in order and closes the database after the last. Answers travel back through futures, problems
 * through the report callback. The database needs no lock, since the worker alone touches it.
 */
#include "score_keeper.h"

#include <memory>

namespace {

MatchStanding standingOf(ScoreDatabase& database, const MatchRecord& match, std::int64_t matchId) {
    MatchStanding standing;
    standing.kept = true;
    standing.matchId = matchId;
    const int players = static_cast<int>(match.players.size());
    for (int seat = 0; seat < players; ++seat) {
        PlayerStanding player;
        const std::optional<int> rank = database.rankOf(matchId, seat);
        // A failed query, a score of zero (rank 0) and a place below the table all come out as 0:
        // place 10 stays 10, place 11 becomes 0.
        player.rank = rank && *rank <= ScoreKeeper::kTableSize ? *rank : 0;
        const std::string& port = match.players[static_cast<std::size_t>(seat)].port;
        if (auto recent =
                database.recentScores(match.mode, players, port, ScoreKeeper::kRecentScores))
            player.recent = std::move(*recent);
        if (auto initials = database.lastInitials(port)) player.offeredInitials = *initials;
        standing.players.push_back(std::move(player));
    }
    if (auto table = database.highScores(match.mode, players, ScoreKeeper::kTableSize))
        standing.table = std::move(*table);
    return standing;
}

}  // namespace

ScoreKeeper::ScoreKeeper(std::filesystem::path file, Report report)
    : file_(std::move(file)), report_(std::move(report)), worker_([this] { work(); }) {}

ScoreKeeper::~ScoreKeeper() {
    {
        // Set under the mutex, or the worker could test the flag, miss the notify and then sleep
        // for good, leaving join waiting.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void ScoreKeeper::enqueue(Job job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ScoreKeeper::work() {
    // Opened at once, so that a problem with the file is told when the
    // arcade starts, not after its first match.
    std::vector<std::string> notices;
    std::string problem;
    database_ = ScoreDatabase::openForKeeping(file_, notices, problem);
    for (const std::string& notice : notices) report_(notice);
    if (!database_) {
        report_("Scores will not be kept: " + problem);
    }
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) break;  // stopping, and everything done
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run with the mutex released, so that enqueue does not wait for a job's disk work.
        job();
    }
    database_.reset();
}

std::future<MatchStanding> ScoreKeeper::save(MatchRecord match) {
    // std::function needs a copyable callable and a promise can only be moved, so the job holds it
    // through a shared_ptr.
    auto promise = std::make_shared<std::promise<MatchStanding>>();
    std::future<MatchStanding> answer = promise->get_future();
    enqueue([this, promise, match = std::move(match)] {
        if (!database_) {
            promise->set_value({});
            return;
        }
        const std::optional<std::int64_t> id = database_->save(match);
        if (!id) {
            report_("The match was not kept: " + database_->problem());
            promise->set_value({});
            return;
        }
        promise->set_value(standingOf(*database_, match, *id));
        // After the answer: the disk's sync never delays it.
        database_->checkpoint();
    });
    return answer;
}

void ScoreKeeper::setInitials(std::int64_t matchId, int seat, std::string initials) {
    // Without a database this does nothing, as the reason was reported at the start. The queue's
    // order has the initials written before any later save asks for lastInitials.
    enqueue([this, matchId, seat, initials = std::move(initials)] {
        if (database_ && !database_->setInitials(matchId, seat, initials))
            report_("The initials were not kept: " + database_->problem());
    });
}

// The marker job runs behind those queued before it, so an earlier save's checkpoint is over too,
// which that save's own future does not promise.
std::future<void> ScoreKeeper::flush() {
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> done = promise->get_future();
    enqueue([promise] { promise->set_value(); });
    return done;
}
