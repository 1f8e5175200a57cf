#pragma once

#include <optional>

// Timer ticks that pile up while a scene blocks the main thread carry nothing
// but newer timestamps. When the shell takes a tick, it also takes the ticks
// waiting directly behind it and keeps the newest timestamp, so that a backlog
// costs one frame instead of one frame per tick; an event of another kind
// stops this, and it and everything behind it keep their own frames, in order.
//
// `Queue` offers:
//   std::optional<double> nextTickTimestamp();  // the next event's timestamp
//                                               // when it is a timer tick
//   void dropNext();                            // removes that event
// Returns the timestamp to use for the frame of the tick taken at `timestamp`.
template <typename Queue>
double takeTicksBehind(Queue& queue, double timestamp) {
    while (const std::optional<double> next = queue.nextTickTimestamp()) {
        timestamp = *next;
        queue.dropNext();
    }
    return timestamp;
}
