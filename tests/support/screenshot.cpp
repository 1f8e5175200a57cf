/*
 * Turns the X server's root window into an RgbImage and polls it until a caller's condition holds.
 * captureScreen fetches the window as one XImage, then uses a Channel for each colour mask to
 * reduce the server's pixel format to 8-bit RGB. waitForScreen repeats that capture and hands each
 * picture to the predicate.
 */
#include "support/screenshot.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x11_owners.h"

namespace screen {

namespace {

// Turns one colour mask of the visual into an 8-bit channel value.
class Channel {
public:
    // A mask of 0xF800 gives shift 11 and maximum 31. An empty mask gets shift 0 and maximum 1,
    // which avoids an oversized shift and a division by zero; its channel then reads 0.
    explicit Channel(unsigned long mask)
        : mask_(mask),
          shift_(mask == 0 ? 0 : std::countr_zero(mask)),
          maximum_(mask == 0 ? 1 : (mask >> shift_)) {}
    std::uint8_t of(unsigned long pixel) const {
        // Multiplying before dividing keeps the precision: 16 of 31 becomes 16 * 255 / 31 = 131,
        // where dividing first would give 0.
        return static_cast<std::uint8_t>(((pixel & mask_) >> shift_) * 255 / maximum_);
    }

private:
    unsigned long mask_;
    int shift_;
    unsigned long maximum_;
};

bool hostIsLittleEndian() { return std::endian::native == std::endian::little; }

}  // namespace

std::optional<RgbImage> captureScreen(XConnection& connection) {
    if (!connection.isOpen()) {
        return std::nullopt;
    }
    const int width = connection.screenWidth();
    const int height = connection.screenHeight();
    XImageOwner image(XGetImage(connection.display(), connection.root(), 0, 0,
                                static_cast<unsigned>(width), static_cast<unsigned>(height),
                                AllPlanes, ZPixmap));
    // The connection can break during the request itself, so lost() is asked again even when an
    // image came back.
    if (!image || connection.lost()) {
        return std::nullopt;
    }
    const Channel red(image->red_mask);
    const Channel green(image->green_mask);
    const Channel blue(image->blue_mask);
    // Four-byte pixels in the host's own byte order can be copied straight from memory. Other
    // layouts go through XGetPixel, which handles depth and byte order at the price of a call for
    // each pixel.
    const bool direct32 =
        image->bits_per_pixel == 32 && (image->byte_order == LSBFirst) == hostIsLittleEndian();
    RgbImage result(width, height);
    std::uint8_t* out = result.bytes().data();
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by bytes_per_line because the server may pad them beyond the pixels'
        // own bytes.
        const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < width; ++x, out += 3) {
            unsigned long pixel = 0;
            if (direct32) {
                std::uint32_t word = 0;
                std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
                pixel = word;
            } else {
                pixel = XGetPixel(image.get(), x, y);
            }
            out[0] = red.of(pixel);
            out[1] = green.of(pixel);
            out[2] = blue.of(pixel);
        }
    }
    return result;
}

std::optional<RgbImage> waitForScreen(XConnection& connection, std::chrono::milliseconds timeout,
                                      const std::function<bool(const RgbImage&)>& accept,
                                      std::chrono::milliseconds interval) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::optional<RgbImage> shot = captureScreen(connection);
        if (!shot) {
            // A failed capture on a connection that is still open is retried until the deadline;
            // only a closed one ends the wait early.
            if (!connection.isOpen()) {
                return std::nullopt;
            }
        } else if (accept(*shot)) {
            return shot;
        }
        // Checked after the capture, so even a zero timeout takes one screenshot. The sleep is not
        // shortened to fit: with instant captures, 50 ms at 20 ms intervals makes the last attempt
        // at 60 ms.
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(interval);
    }
}

}  // namespace screen
