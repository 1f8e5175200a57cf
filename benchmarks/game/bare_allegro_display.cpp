// The baseline for the game's start-up time: opens the same full-screen
// 1280 x 720 display as the game and nothing else, presents one white frame
// and waits for Escape or a window close. No board, no add-ons, no assets.
#include <cstdio>

#include <allegro5/allegro.h>

int main() {
    if (!al_init() || !al_install_keyboard()) {
        std::puts("Cannot initialize Allegro5.");
        return 1;
    }
    al_set_new_display_flags(ALLEGRO_FULLSCREEN);
    ALLEGRO_DISPLAY* display = al_create_display(1280, 720);
    if (display == nullptr) {
        std::puts("Cannot create display.");
        return 1;
    }
    ALLEGRO_EVENT_QUEUE* queue = al_create_event_queue();
    al_register_event_source(queue, al_get_display_event_source(display));
    al_register_event_source(queue, al_get_keyboard_event_source());

    al_clear_to_color(al_map_rgb(255, 255, 255));
    al_flip_display();

    for (bool running = true; running;) {
        ALLEGRO_EVENT event;
        al_wait_for_event(queue, &event);
        running = !(
            event.type == ALLEGRO_EVENT_DISPLAY_CLOSE ||
            (event.type == ALLEGRO_EVENT_KEY_DOWN && event.keyboard.keycode == ALLEGRO_KEY_ESCAPE));
    }
    al_destroy_event_queue(queue);
    al_destroy_display(display);
    return 0;
}
