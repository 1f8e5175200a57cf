#include "measurement_run.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

#include "board_record.h"

namespace {

using Clock = std::chrono::steady_clock;

// A report of the reader with the record it published, if any.
struct Reported {
    ReaderRequest request;
    bool copied = false;
    std::array<std::uint8_t, 64> record{};
};

// Handed from the reader's thread to the measuring one.
class ReportQueue {
public:
    void push(const Reported& reported) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(reported);
        }
        arrived_.notify_one();
    }
    // Waits until a report is there or `until`; takes all there are.
    std::deque<Reported> takeUntil(Clock::time_point until) {
        std::unique_lock lock(mutex_);
        arrived_.wait_until(lock, until, [this] { return !queue_.empty(); });
        return std::exchange(queue_, {});
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Reported> queue_;  // guarded by mutex_
};

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

Sample sampleOf(const Reported& reported, Clock::time_point start) {
    Sample sample;
    sample.time = secondsBetween(start, reported.request.ended);
    sample.latencyMs = secondsBetween(reported.request.sent, reported.request.ended) * 1000.0;
    sample.bytes = std::max(0, reported.request.result);
    bool parsed = false;
    if (reported.copied) parsed = parseBoardRecord(reported.record, sample.reading);
    sample.outcome = classifyResult(reported.request.result, parsed);
    sample.hasReading = parsed;
    return sample;
}

}  // namespace

RunResult measure(KestovaUsbDevice& board, double seconds, const std::atomic<bool>& stop,
                  const std::function<void(const Sample&)>& onSample,
                  const std::function<void(double)>& onTick, std::chrono::milliseconds tickEvery) {
    ReportQueue queue;
    // On the reader's thread: the record is copied right after it was
    // published, before the next request can replace it.
    board.observeReaderRequests([&queue, &board](const ReaderRequest& request) {
        Reported reported;
        reported.request = request;
        if (request.result == static_cast<int>(kBoardRecordLength))
            reported.copied = board.copyLatest(reported.record.data());
        queue.push(reported);
    });

    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    RunResult result;
    Clock::time_point lastSampleAt = start;
    const bool started = board.startReader();
    if (!started) {
        board.observeReaderRequests({});
        result.end = RunEnd::NotStarted;
        return result;
    }

    Clock::time_point nextTick = start;
    while (started) {
        if (stop) {
            result.end = RunEnd::Interrupted;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) break;
        if (now >= nextTick) {
            onTick(secondsBetween(start, now));
            nextTick = now + tickEvery;
        }
        bool gone = false;
        for (const Reported& reported : queue.takeUntil(std::min(nextTick, deadline))) {
            if (reported.request.sent >= deadline) continue;  // after the run
            const Sample sample = sampleOf(reported, start);
            lastSampleAt = std::max(lastSampleAt, reported.request.ended);
            onSample(sample);
            gone = gone || sample.outcome == Outcome::Gone;
        }
        if (gone || !board.isOpen()) {
            result.end = RunEnd::Unplugged;
            break;
        }
    }
    const Clock::time_point cutoff =
        result.end == RunEnd::Unplugged ? lastSampleAt : std::min(Clock::now(), deadline);
    board.stopReader();
    // A request sent before the end still counts, however late it ended
    // (stopReader waited for it): so that a capture holds every request the
    // board was asked in its time, and a replay finds them all.
    for (const Reported& reported : queue.takeUntil(Clock::now())) {
        if (reported.request.sent >= cutoff) continue;
        lastSampleAt = std::max(lastSampleAt, reported.request.ended);
        onSample(sampleOf(reported, start));
    }
    board.observeReaderRequests({});
    result.seconds = secondsBetween(start, std::max(cutoff, lastSampleAt));
    return result;
}
