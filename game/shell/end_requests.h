#pragma once

#include <chrono>

#include <allegro5/allegro.h>

#include "allegro_owners.h"

// Escape and window closes, seen while a scene blocks the main thread (a
// pause, a wait for fire to be released). The keyboard's and the display's
// events also go to a queue of this object's own, so that it learns of a
// request to end the game without taking anything from the shell's queue,
// whose events keep their order and their frames. Main thread only.
class EndRequests {
public:
    // Watches the keyboard and `display` (borrowed; must outlive this object).
    explicit EndRequests(ALLEGRO_DISPLAY* display);

    // True once Escape was pressed or the window asked to close; stays true.
    // Never blocks.
    bool requested();

    // Returns after `pause`, or as soon as an end is requested; true when
    // the whole pause went by without one.
    bool pauseFor(std::chrono::milliseconds pause);

private:
    // Takes the queued events; notes an end request among them.
    void takeQueued();
    static bool endsTheGame(const ALLEGRO_EVENT& event);

    EventQueueOwner queue;
    bool seen = false;
};
