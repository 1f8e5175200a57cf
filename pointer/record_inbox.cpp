#include "record_inbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <utility>

#include "board_record.h"

RecordInbox::RecordInbox() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void RecordInbox::listenTo(KestovaUsbDevice& board) {
    board.observeReaderRequests([this, &board](const ReaderRequest& request) {
        Arrival arrival;
        arrival.ended = request.ended;
        arrival.result = request.result;
        if (request.result == static_cast<int>(kBoardRecordLength))
            arrival.copied = board.copyLatest(arrival.record.data());
        push(arrival);
    });
}

void RecordInbox::push(const Arrival& arrival) {
    {
        std::lock_guard lock(mutex_);
        arrivals_.push_back(arrival);
    }
    const std::uint64_t one = 1;
    // Fails only when the counter is full, and then a wake is pending anyway.
    [[maybe_unused]] const ssize_t written = write(wakeFd_.get(), &one, sizeof one);
}

std::vector<Arrival> RecordInbox::take() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t cleared = read(wakeFd_.get(), &count, sizeof count);
    std::lock_guard lock(mutex_);
    std::vector<Arrival> taken;
    taken.swap(arrivals_);
    return taken;
}
