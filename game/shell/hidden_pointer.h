#pragma once

#include <allegro5/allegro.h>

// The desktop's pointer is hidden over the game's window while the game has
// the focus: the crosshair is the mark (the software board's pointer too).
// It shows again when the window loses the focus and when this ends.
class HiddenPointer {
public:
    explicit HiddenPointer(ALLEGRO_DISPLAY* display) : display_(display) {
        al_hide_mouse_cursor(display_);
    }
    ~HiddenPointer() { al_show_mouse_cursor(display_); }
    HiddenPointer(const HiddenPointer&) = delete;
    HiddenPointer& operator=(const HiddenPointer&) = delete;

    // After a display switch event: in (the focus came) or out.
    void focus(bool in) {
        if (in) al_hide_mouse_cursor(display_);
        else al_show_mouse_cursor(display_);
    }

private:
    ALLEGRO_DISPLAY* display_;
};
