// A program that leaks on purpose, for the leak check of scripts/sanitizers.sh
// to prove itself on: it opens and closes an Allegro display the way gallery
// does (Mesa's driver loaded, used and let go), and with --leak it also loses
// a block of its own. The check must report that block, and only that block.
//
//   planted_leak [--leak]     exit status 0, or 1 without a display
#include <cstdio>
#include <cstring>

#include <allegro5/allegro.h>

#include "allegro_owners.h"

namespace {

// Where the block's last pointer goes: a store the compiler must keep.
char* volatile plantedBlock = nullptr;

// The leak the check must find, by this function's name, in its report.
[[gnu::noinline]] void plantLeak() {
    plantedBlock = new char[4321];
    std::memset(plantedBlock, 0x5a, 4321);
    plantedBlock = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const bool leak = argc > 1 && std::strcmp(argv[1], "--leak") == 0;
    if (!al_init()) {
        std::puts("Cannot initialize Allegro5.");
        return 1;
    }
    al_set_new_display_flags(ALLEGRO_FULLSCREEN);
    {
        DisplayOwner display(al_create_display(1280, 720));
        if (!display) {
            std::puts("Cannot create display.");
            return 1;
        }
        al_clear_to_color(al_map_rgb(255, 255, 255));
        al_flip_display();
    }
    if (leak) plantLeak();
    return 0;
}
