#pragma once

#include <allegro5/allegro_font.h>

// What the shell does for the boards around every frame: before the scene,
// look for a lost board again; after it, say over the picture which board
// is away. Main thread only.
class BoardWatch {
public:
    virtual ~BoardWatch() = default;
    // `now` is a monotonic time in seconds.
    virtual void update(double now) = 0;
    virtual void drawNotice(const ALLEGRO_FONT* font) const = 0;
};
