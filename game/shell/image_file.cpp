#include "image_file.h"

#include <cstring>
#include <vector>

#include <allegro5/allegro_memfile.h>
#include <png.h>

#include "regular_file.h"

namespace {

// Far more than any picture of the game.
constexpr std::size_t kLargestPictureFile = 16 * 1024 * 1024;

// Decodes the whole file with libpng, which cleans up after itself on every
// failure. Allegro's own loader, failing half-way through a cut file, keeps
// the half-made bitmap for good (and, on a video bitmap, hangs the display's
// destruction), so it only gets files that decode.
bool decodesWhole(const std::vector<unsigned char>& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    const bool decoded = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return decoded;
}

// Allegro decodes into a memory bitmap (should it still fail, nothing is
// left on the display), which then moves to the display; if that move
// fails it stays a memory bitmap, slower to draw.
BitmapOwner decodeWithAllegro(std::vector<unsigned char>& bytes) {
    ALLEGRO_FILE* memory = al_open_memfile(bytes.data(), static_cast<int64_t>(bytes.size()), "r");
    if (memory == nullptr) return {};
    const int flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags((flags & ~ALLEGRO_VIDEO_BITMAP) | ALLEGRO_MEMORY_BITMAP);
    BitmapOwner bitmap(al_load_bitmap_f(memory, ".png"));
    al_set_new_bitmap_flags(flags);
    al_fclose(memory);
    if (bitmap) al_convert_bitmap(bitmap.get());
    return bitmap;
}

}  // namespace

BitmapOwner loadPngImage(const char* path) {
    // Only a regular file of a sensible size: a FIFO, a device or a huge
    // file is refused at once, like a damaged picture.
    std::vector<unsigned char> bytes;
    if (readRegularFile(path, kLargestPictureFile, bytes).outcome != FileRead::Loaded ||
        bytes.empty() || !decodesWhole(bytes))
        return {};
    return decodeWithAllegro(bytes);
}
