/*
 * Moves pixels between RgbImage and PNG files through libpng's simplified API, where one png_image
 * header carries the size, the format and the state of a transfer. Both directions use packed
 * three-byte RGB rows, the layout of RgbImage::bytes(), so libpng works on the pixel vector
 * directly. saveScreenshot only prepares the directory and the path, then relies on savePng.
 */
#include "support/png_file.h"

#include <cstring>
#include <system_error>

#include <png.h>

namespace screen {

bool savePng(const RgbImage& image, const std::filesystem::path& path) {
    if (image.width() == 0 || image.height() == 0) {
        return false;
    }
    png_image header;
    // libpng expects the structure zeroed and its version set before the first call.
    std::memset(&header, 0, sizeof header);
    header.version = PNG_IMAGE_VERSION;
    header.width = static_cast<png_uint_32>(image.width());
    header.height = static_cast<png_uint_32>(image.height());
    header.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_file(&header, path.c_str(), 0, image.bytes().data(),
                                                 image.width() * 3, nullptr) != 0;
    png_image_free(&header);
    return written;
}

std::optional<RgbImage> loadPng(const std::filesystem::path& path) {
    png_image header;
    std::memset(&header, 0, sizeof header);
    header.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&header, path.c_str()) == 0) {
        return std::nullopt;
    }
    // Must come between the two read calls: the first stores the file's own format here, and
    // replacing it makes the second convert to the three bytes a pixel that the buffer holds.
    header.format = PNG_FORMAT_RGB;
    RgbImage image(static_cast<int>(header.width), static_cast<int>(header.height));
    const png_color white{255, 255, 255};
    const bool read = png_image_finish_read(&header, &white, image.bytes().data(),
                                            image.width() * 3, nullptr) != 0;
    png_image_free(&header);
    if (!read) {
        return std::nullopt;
    }
    return image;
}

std::filesystem::path saveScreenshot(const RgbImage& image, const std::filesystem::path& directory,
                                     const std::string& name) {
    std::error_code error;
    // The error is not examined: without the directory the write below fails and the answer is an
    // empty path.
    std::filesystem::create_directories(directory, error);
    const std::filesystem::path path = directory / (name + ".png");
    return savePng(image, path) ? path : std::filesystem::path();
}

}  // namespace screen
