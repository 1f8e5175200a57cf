// Writes the game's pictures, "crosshair_red.png" and "target.png", into the
// directory named by the only argument. Runs without a display: everything is
// drawn on memory bitmaps. The files are byte-identical from run to run.
// Exit status 0 when both files were written, 1 otherwise.

#include <cstdio>
#include <string>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>

#include "memory_bitmap.h"
#include "pixel_filters.h"
#include "sprite_pictures.h"

namespace {

constexpr int kSupersample = 4;
constexpr int kCrosshairSize = 96;
constexpr int kTargetSize = 128;

bool savePicture(BitmapHandle picture, const std::string& path)
{
    if (!picture || !unpremultiplyAlpha(picture.get()) || !al_save_bitmap(path.c_str(), picture.get())) {
        std::fprintf(stderr, "gallery_asset_generator: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gallery_asset_generator OUTPUT_DIRECTORY\n");
        return 1;
    }
    if (!al_init() || !al_init_image_addon() || !al_init_primitives_addon()) {
        std::fprintf(stderr, "gallery_asset_generator: cannot initialise Allegro\n");
        return 1;
    }
    const std::string directory = argv[1];
    const bool crosshairSaved =
        savePicture(drawCrosshairPicture(kCrosshairSize, kSupersample), directory + "/crosshair_red.png");
    const bool targetSaved =
        savePicture(drawTargetPicture(kTargetSize, kSupersample), directory + "/target.png");
    return crosshairSaved && targetSaved ? 0 : 1;
}
