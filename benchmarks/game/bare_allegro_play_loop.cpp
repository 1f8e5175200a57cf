// The baseline for the game's CPU use in a match: the same picture as a play
// frame (white, the target, the crosshair over it, the time label) drawn once
// per tick of a 60 Hz timer, with nothing else: no game logic, and no board
// unless asked. Runs in the game's asset directory until Escape or a window
// close.
//
// Usage: game_bare_allegro_play_loop [--poll-board]
//   --poll-board: also one synchronous record request to the board per frame,
//   as the game makes, to tell the cost of the USB link from the game's own.
#include <cstdio>
#include <cstring>

#include <libusb.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>

namespace {

void drawScaled(ALLEGRO_BITMAP* bitmap, float x, float y, float size) {
    if (bitmap == nullptr) return;
    al_draw_scaled_bitmap(bitmap, 0, 0, static_cast<float>(al_get_bitmap_width(bitmap)),
                          static_cast<float>(al_get_bitmap_height(bitmap)), x, y, size, size, 0);
}

// The board opened for its record requests; nothing happens when it is absent.
class BoardPoller {
public:
    BoardPoller() {
        if (libusb_init(&context_) != 0) context_ = nullptr;
        if (context_ != nullptr)
            handle_ = libusb_open_device_with_vid_pid(context_, 0x16C0, 0x05DC);
    }
    ~BoardPoller() {
        if (handle_ != nullptr) libusb_close(handle_);
        if (context_ != nullptr) libusb_exit(context_);
    }
    BoardPoller(const BoardPoller&) = delete;
    BoardPoller& operator=(const BoardPoller&) = delete;

    bool ready() const { return handle_ != nullptr; }
    void poll() {
        unsigned char record[64];
        if (handle_ != nullptr) libusb_control_transfer(handle_, 0xC0, 123, 0, 0, record, 26, 500);
    }

private:
    libusb_context* context_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    const bool pollBoard = argc > 1 && std::strcmp(argv[1], "--poll-board") == 0;
    BoardPoller board;
    if (pollBoard && !board.ready()) {
        std::puts("Cannot open the board.");
        return 1;
    }

    if (!al_init() || !al_init_image_addon() || !al_install_keyboard() || !al_init_font_addon() ||
        !al_init_ttf_addon()) {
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
    ALLEGRO_TIMER* timer = al_create_timer(1.0 / 60.0);
    al_register_event_source(queue, al_get_display_event_source(display));
    al_register_event_source(queue, al_get_timer_event_source(timer));
    al_register_event_source(queue, al_get_keyboard_event_source());
    al_start_timer(timer);

    ALLEGRO_FONT* font = al_load_ttf_font("tahoma.ttf", 32, 0);
    ALLEGRO_BITMAP* target = al_load_bitmap("target.png");
    ALLEGRO_BITMAP* crosshair = al_load_bitmap("crosshair_red.png");
    if (font == nullptr || target == nullptr || crosshair == nullptr) {
        std::puts("Cannot load the game's assets from the working directory.");
        return 1;
    }

    for (bool running = true; running;) {
        ALLEGRO_EVENT event;
        al_wait_for_event(queue, &event);
        running = !(
            event.type == ALLEGRO_EVENT_DISPLAY_CLOSE ||
            (event.type == ALLEGRO_EVENT_KEY_DOWN && event.keyboard.keycode == ALLEGRO_KEY_ESCAPE));
        if (event.type != ALLEGRO_EVENT_TIMER) continue;
        if (pollBoard) board.poll();
        al_clear_to_color(al_map_rgb(255, 255, 255));
        drawScaled(target, 300, 200, 128);
        drawScaled(crosshair, 316, 216, 96);
        al_draw_text(font, al_map_rgb(0, 0, 0), 1200, 0, ALLEGRO_ALIGN_CENTRE, "TIME: 42");
        al_flip_display();
    }
    al_destroy_bitmap(crosshair);
    al_destroy_bitmap(target);
    al_destroy_font(font);
    al_destroy_timer(timer);
    al_destroy_event_queue(queue);
    al_destroy_display(display);
    return 0;
}
