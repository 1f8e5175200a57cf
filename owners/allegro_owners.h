#pragma once

#include <memory>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

// Owners for Allegro objects: each destroys its object when it goes, copies
// are impossible, an empty owner destroys nothing. Used on the thread that
// made the object (the game's main thread, a tool's or test's only one).
namespace allegro_owners_detail {
template <auto destroy>
struct Destroyer {
    template <typename T>
    void operator()(T* object) const {
        destroy(object);
    }
};
}  // namespace allegro_owners_detail

using DisplayOwner =
    std::unique_ptr<ALLEGRO_DISPLAY, allegro_owners_detail::Destroyer<al_destroy_display>>;
using EventQueueOwner =
    std::unique_ptr<ALLEGRO_EVENT_QUEUE, allegro_owners_detail::Destroyer<al_destroy_event_queue>>;
using TimerOwner =
    std::unique_ptr<ALLEGRO_TIMER, allegro_owners_detail::Destroyer<al_destroy_timer>>;
using FontOwner = std::unique_ptr<ALLEGRO_FONT, allegro_owners_detail::Destroyer<al_destroy_font>>;
using BitmapOwner =
    std::unique_ptr<ALLEGRO_BITMAP, allegro_owners_detail::Destroyer<al_destroy_bitmap>>;
