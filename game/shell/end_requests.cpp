/*
 * Collects Escape and window-close events on a private queue and latches them in `seen`.
 * requested() drains the queue without waiting; pauseFor() asks it first, then sleeps on the same
 * queue until its deadline.
 */
#include "end_requests.h"

#include <thread>

EndRequests::EndRequests(ALLEGRO_DISPLAY* display) : queue(al_create_event_queue()) {
    // Without a queue the object still works: requested() stays false and pauseFor() becomes a
    // plain sleep.
    if (!queue) return;
    al_register_event_source(queue.get(), al_get_keyboard_event_source());
    if (display != nullptr)
        al_register_event_source(queue.get(), al_get_display_event_source(display));
}

bool EndRequests::endsTheGame(const ALLEGRO_EVENT& event) {
    return (event.type == ALLEGRO_EVENT_KEY_DOWN && event.keyboard.keycode == ALLEGRO_KEY_ESCAPE) ||
           event.type == ALLEGRO_EVENT_DISPLAY_CLOSE;
}

void EndRequests::takeQueued() {
    ALLEGRO_EVENT event;
    while (queue && al_get_next_event(queue.get(), &event)) {
        if (endsTheGame(event)) seen = true;
    }
}

bool EndRequests::requested() {
    takeQueued();
    return seen;
}

bool EndRequests::pauseFor(std::chrono::milliseconds pause) {
    // An end request seen earlier cuts every later pause short.
    if (requested()) return false;
    if (!queue) {
        std::this_thread::sleep_for(pause);
        return true;
    }
    // Other keys wake the wait early; it goes on until the same deadline.
    ALLEGRO_TIMEOUT deadline;
    // Allegro counts in seconds, so 250 ms becomes 0.25.
    al_init_timeout(&deadline, std::chrono::duration<double>(pause).count());
    ALLEGRO_EVENT event;
    while (al_wait_for_event_until(queue.get(), &event, &deadline)) {
        if (endsTheGame(event)) {
            seen = true;
            return false;
        }
    }
    return true;
}
