// The shell folds timer ticks that wait directly behind the tick it takes
// into that one frame; every other event keeps its own frame, in order.
#include "tick_coalescing.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct FakeEvent {
    bool isTick;
    double timestamp;  // ticks only
    std::string name;  // other events
};

FakeEvent tick(double at) { return {true, at, ""}; }
FakeEvent other(const char* name) { return {false, 0.0, name}; }

// Stands in for the shell's event queue. nextTickTimestamp only looks at the front and gives
// nothing for an empty queue or another kind of event, which is what ends the folding. dropNext
// and take need a queue that is not empty.
class FakeQueue {
public:
    // Inside the parentheses `events` means the parameter, which hides the member of the same
    // name.
    explicit FakeQueue(std::vector<FakeEvent> events) : events(events.begin(), events.end()) {}

    std::optional<double> nextTickTimestamp() {
        if (events.empty() || !events.front().isTick) return {};
        return events.front().timestamp;
    }
    void dropNext() { events.pop_front(); }
    FakeEvent take() {
        // Copied before pop_front, which destroys the element that front refers to.
        FakeEvent event = events.front();
        events.pop_front();
        return event;
    }
    bool empty() const { return events.empty(); }

private:
    std::deque<FakeEvent> events;
};

// Runs the shell's loop over the queue and lists one entry per frame.
std::vector<std::string> frames(std::vector<FakeEvent> events) {
    FakeQueue queue(std::move(events));
    std::vector<std::string> drawn;
    while (!queue.empty()) {
        const FakeEvent event = queue.take();
        // The tick is already off the queue here, so takeTicksBehind sees only what waits behind
        // it and returns the timestamp to draw. With tick 1, key, tick 2, tick 3 queued, it finds
        // the key first and returns 1; after the key's own frame it takes 2, drops 3 and returns
        // 3.
        drawn.push_back(event.isTick
                            ? "tick@" + std::to_string(takeTicksBehind(queue, event.timestamp))
                            : event.name);
    }
    return drawn;
}

std::string at(double timestamp) { return "tick@" + std::to_string(timestamp); }

TEST(TickCoalescing, ABacklogOfTicksBecomesOneFrameWithTheNewestTimestamp) {
    std::vector<FakeEvent> backlog;
    for (int i = 1; i <= 55; ++i) backlog.push_back(tick(i / 60.0));
    EXPECT_EQ(frames(backlog), std::vector<std::string>{at(55 / 60.0)});
}

TEST(TickCoalescing, OtherEventsKeepTheirFramesAndTheirPlaceInOrder) {
    const struct {
        const char* what;
        std::vector<FakeEvent> queued;
        std::vector<std::string> expected;
    } cases[] = {
        {"lone tick", {tick(1.0)}, {at(1.0)}},
        {"escape behind ticks is next", {tick(1.0), tick(2.0), other("esc")}, {at(2.0), "esc"}},
        {"ticks behind a key are not folded into the tick before it",
         {tick(1.0), other("key"), tick(2.0), tick(3.0)},
         {at(1.0), "key", at(3.0)}},
        {"a key event before ticks is not dropped",
         {other("down"), tick(1.0), tick(2.0)},
         {"down", at(2.0)}},
        {"keys are never folded",
         {other("down"), other("char"), other("up")},
         {"down", "char", "up"}},
        {"close between ticks",
         {tick(1.0), other("close"), tick(2.0)},
         {at(1.0), "close", at(2.0)}},
    };
    for (const auto& c : cases) EXPECT_EQ(frames(c.queued), c.expected) << c.what;
}

}  // namespace
