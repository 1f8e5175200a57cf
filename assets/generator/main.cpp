// Writes the game's pictures, "crosshair_red.png" and "target.png", and its
// sounds, "shot.wav", "hit.wav", "tick.wav" and "end.wav", into the
// directory named by the only argument; with `--icon SIZE FILE`, the desktop
// icon, SIZE x SIZE pixels (16 to 1024), into FILE instead. Runs without a
// display: everything is drawn on memory bitmaps. The files are
// byte-identical from run to run. Exit status 0 when every file was written,
// 1 otherwise.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>

#include "memory_bitmap.h"
#include "pixel_filters.h"
#include "sound_waves.h"
#include "sprite_pictures.h"

namespace {

constexpr int kSupersample = 4;
constexpr int kCrosshairSize = 96;
constexpr int kTargetSize = 128;

bool savePicture(BitmapOwner picture, const std::string& path) {
    if (!picture || !unpremultiplyAlpha(picture.get()) ||
        !al_save_bitmap(path.c_str(), picture.get())) {
        std::fprintf(stderr, "gallery_asset_generator: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool saveSounds(const std::string& directory) {
    bool saved = true;
    std::vector<SynthesisedSound> sounds = gameSounds();
    for (SynthesisedSound& arcade : arcadeSounds()) sounds.push_back(std::move(arcade));
    for (const SynthesisedSound& sound : sounds) {
        const std::string path = directory + "/" + sound.fileName;
        const std::vector<std::uint8_t> bytes = waveFile(sound.samples, kSoundSampleRate);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::fprintf(stderr, "gallery_asset_generator: cannot write %s\n", path.c_str());
            saved = false;
        }
    }
    return saved;
}

// The icon's size from its argument, or 0 when it is not a whole number
// within reach of a desktop's icon sizes.
int iconSize(const char* text) {
    char* end = nullptr;
    const long size = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && size >= 16 && size <= 1024 ? static_cast<int>(size) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool icon = argc == 4 && std::string(argv[1]) == "--icon";
    if (argc != 2 && !(icon && iconSize(argv[2]) != 0)) {
        std::fprintf(stderr,
                     "usage: gallery_asset_generator OUTPUT_DIRECTORY\n"
                     "       gallery_asset_generator --icon SIZE FILE   (SIZE 16 to 1024)\n");
        return 1;
    }
    if (!al_init() || !al_init_image_addon() || !al_init_primitives_addon()) {
        std::fprintf(stderr, "gallery_asset_generator: cannot initialise Allegro\n");
        return 1;
    }
    if (icon) {
        return savePicture(drawIconPicture(iconSize(argv[2]), kSupersample), argv[3]) ? 0 : 1;
    }
    const std::string directory = argv[1];
    const bool crosshairSaved = savePicture(drawCrosshairPicture(kCrosshairSize, kSupersample),
                                            directory + "/crosshair_red.png");
    const bool secondCrosshairSaved = savePicture(
        drawCrosshairPicture(kCrosshairSize, kSupersample, CrosshairColour::SecondPlayer),
        directory + "/crosshair_blue.png");
    const bool targetSaved =
        savePicture(drawTargetPicture(kTargetSize, kSupersample), directory + "/target.png");
    const bool soundsSaved = saveSounds(directory);
    return crosshairSaved && secondCrosshairSaved && targetSaved && soundsSaved ? 0 : 1;
}
