#include "game_screen.h"

#include <cstdio>

#include "sprite_geometry.h"

namespace {

// Whether the screen may have the game's mode: it is listed, or the list is
// empty (the system cannot tell). Asked first because a failed attempt to
// set a mode leaks some of Allegro's memory.
bool mayHaveGameMode() {
    const int modes = al_get_num_display_modes();
    for (int i = 0; i < modes; ++i) {
        ALLEGRO_DISPLAY_MODE mode;
        if (al_get_display_mode(i, &mode) != nullptr && mode.width == kWindowWidth &&
            mode.height == kWindowHeight) {
            return true;
        }
    }
    return modes <= 0;
}

}  // namespace

bool GameScreen::open(const ScreenChoice& choice) {
    if (choice.monitor > 0) al_set_new_display_adapter(choice.monitor - 1);
    // 1 asks for the wait, 2 for none.
    if (choice.vsync)
        al_set_new_display_option(ALLEGRO_VSYNC, *choice.vsync ? 1 : 2, ALLEGRO_SUGGEST);
    if (choice.window) {
        al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_RESIZABLE);
        handle.reset(al_create_display(choice.window->width, choice.window->height));
        if (!handle) {
            std::printf("Cannot create display.\nThe game cannot open a window of %d x %d.\n",
                        choice.window->width, choice.window->height);
            return false;
        }
        al_set_window_title(handle.get(), "Gallery");
        scaled = true;
        resizable = true;
        return true;
    }

    al_set_new_display_flags(ALLEGRO_FULLSCREEN);
    if (mayHaveGameMode()) {
        handle.reset(al_create_display(kWindowWidth, kWindowHeight));
        if (handle) return true;
    }

    // No such mode: a window over the whole desktop, whatever its size. It
    // is asked for at the desktop's size: without a window manager to grow
    // it, the window keeps the size it was made with.
    al_set_new_display_flags(ALLEGRO_FULLSCREEN_WINDOW);
    int width = kWindowWidth;
    int height = kWindowHeight;
    ALLEGRO_MONITOR_INFO desktop;
    const int adapter = al_get_new_display_adapter();
    if (al_get_monitor_info(adapter < 0 ? 0 : adapter, &desktop)) {
        width = desktop.x2 - desktop.x1;
        height = desktop.y2 - desktop.y1;
    }
    handle.reset(al_create_display(width, height));
    if (!handle) {
        std::fputs(
            "Cannot create display.\n"
            "The game needs a screen with a 1280 x 720 full-screen mode, "
            "or one that takes a full-screen window.\n",
            stdout);
        return false;
    }
    scaled = true;
    std::printf(
        "No 1280 x 720 full-screen mode: the game is scaled to a full-screen window of %d x %d.\n",
        al_get_display_width(handle.get()), al_get_display_height(handle.get()));
    return true;
}

void GameScreen::acknowledgeResize() {
    if (resizable) al_acknowledge_resize(handle.get());
}

void GameScreen::beginFrame() {
    if (!scaled) return;
    ALLEGRO_BITMAP* backBuffer = al_get_backbuffer(handle.get());
    // Measured every frame: a window manager may still resize the window.
    const Letterbox box = fitLetterbox(kWindowWidth, kWindowHeight, al_get_bitmap_width(backBuffer),
                                       al_get_bitmap_height(backBuffer));
    al_set_target_backbuffer(handle.get());
    al_reset_clipping_rectangle();
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_set_clipping_rectangle(box.left, box.top, box.width, box.height);

    ALLEGRO_TRANSFORM toScreen;
    al_identity_transform(&toScreen);
    al_scale_transform(&toScreen, box.scale, box.scale);
    al_translate_transform(&toScreen, static_cast<float>(box.left), static_cast<float>(box.top));
    al_use_transform(&toScreen);
}
