#pragma once

#include <memory>

#include <allegro5/allegro_audio.h>

#include "allegro_owners.h"

// Owner of an Allegro sample (the audio add-on): destroying it stops every
// instance that still plays it. Main thread.
using SampleOwner =
    std::unique_ptr<ALLEGRO_SAMPLE, allegro_owners_detail::Destroyer<al_destroy_sample>>;
