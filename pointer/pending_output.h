#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "pointer_output.h"
#include "pointer_state_machine.h"

// What is still to go out to the output, kept small while the output takes
// nothing (an X server that does not read): the newest place of the pointer
// and the button edges, each with the place it happened at. Past
// kMostEdges the oldest whole click (a press and its release) is dropped,
// so a stalled output costs a bounded memory and, once it reads again,
// gets no burst of old moves. One thread.
class PendingOutput {
public:
    static constexpr std::size_t kMostEdges = 8;

    void add(const PointerStep& step);
    void moveTo(PointerPoint at);

    bool empty() const { return edges_.empty() && newest_ == written_; }

    // Writes everything as one record; false when the output has gone.
    bool writeTo(PointerOutput& output);

    // The place last written counts as unknown: the next move goes out
    // even to the same place (someone else may have moved the pointer).
    void forgetPlace() { written_.reset(); }

    // A button pressed on the output whose release has not gone out yet.
    std::optional<PointerButton> heldOnOutput() const { return heldOnOutput_; }

private:
    struct Edge {
        PointerButton button;
        bool down;
        std::optional<PointerPoint> at;
    };
    void push(const Edge& edge);

    std::deque<Edge> edges_;
    std::optional<PointerPoint> newest_;   // where the pointer is meant to be
    std::optional<PointerPoint> written_;  // where it was last put
    std::optional<PointerButton> heldOnOutput_;
};
