/*
 * Queues pointer steps and replays them on an output as one record. Each button edge carries its
 * own place, so a click that had to wait still lands where it was made, while plain moves just
 * overwrite one another.
 */
#include "pending_output.h"

void PendingOutput::add(const PointerStep& step) {
    // Releases go in before the move is taken, so a held button is let go at the old place and a
    // press in the same step gets the new one.
    for (const PointerButton button : step.releases) push(Edge{button, false, newest_});
    if (step.move) newest_ = step.move;
    if (step.press) push(Edge{*step.press, true, newest_});
}

void PendingOutput::moveTo(PointerPoint at) { newest_ = at; }

void PendingOutput::push(const Edge& edge) {
    edges_.push_back(edge);
    if (edges_.size() <= kMostEdges) return;
    // The state machine holds one button at a time, so edges alternate:
    // a whole click lies within the first three.
    for (std::size_t i = 0; i + 1 < edges_.size(); ++i) {
        if (edges_[i].down && !edges_[i + 1].down && edges_[i].button == edges_[i + 1].button) {
            edges_.erase(edges_.begin() + static_cast<std::ptrdiff_t>(i),
                         edges_.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return;
        }
    }
}

bool PendingOutput::writeTo(PointerOutput& output) {
    const auto place = [&](const std::optional<PointerPoint>& at) {
        if (!at || at == written_) return true;
        if (!output.moveTo(at->x, at->y)) return false;
        written_ = at;
        return true;
    };
    while (!edges_.empty()) {
        const Edge edge = edges_.front();
        if (!place(edge.at) || !output.setButton(edge.button, edge.down)) return false;
        heldOnOutput_ = edge.down ? std::optional(edge.button) : std::nullopt;
        edges_.pop_front();
    }
    // With a press queued at (10, 10) and the newest place (50, 50), the output gets move, press,
    // move.
    return place(newest_) && output.endRecord();
}
