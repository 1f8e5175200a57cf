#pragma once

#include <optional>
#include <vector>

#include "pointer_output.h"

// A place in an output's own units; it may lie off the output's extent.
struct PointerPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PointerPoint&) const = default;
};

// Where one record points: by its raw reading, and as shown (smoothed, or
// the raw place again when nothing smooths).
struct AimedAt {
    PointerPoint raw;
    PointerPoint shown;
};

// What one record changes on the output, in this order: releases, the move,
// the press. Empty when nothing changed.
struct PointerStep {
    std::vector<PointerButton> releases;
    std::optional<PointerPoint> move;
    std::optional<PointerButton> press;
    bool recentre = false;  // take this reading as the middle

    bool changesOutput() const { return !releases.empty() || move || press; }
};

// Decides from record to record what the pointer does. Fire counts only
// while shots are enabled: its press clicks button 1 at the raw place when
// that is on the output, otherwise button 3 with the pointer left at its
// last place on the output; the button is held while fire is, and let go
// with fire or when shots are disabled. Aimed off the output, the pointer
// stays where it was. With shots disabled, a press of fire aimed near the
// middle asks for a recentre. Pure; one thread.
class PointerStateMachine {
public:
    explicit PointerStateMachine(PointerExtent extent);

    PointerStep next(const AimedAt& aim, bool shotsEnabled, bool fire);

    // Lets go of a held button (stop, unplug, the output's end). Fire held
    // on then presses nothing until it has been released.
    PointerStep releaseAll();

    bool onOutput(const PointerPoint& point) const;
    bool nearMiddle(const PointerPoint& point) const;
    std::optional<PointerButton> held() const { return held_; }

private:
    PointerExtent extent_;
    std::optional<PointerPoint> position_;  // where the pointer was last put
    std::optional<PointerButton> held_;
    bool fireWasDown_ = true;  // a fire held at the start presses nothing
};
