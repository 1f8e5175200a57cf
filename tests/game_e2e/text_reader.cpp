#include "text_reader.h"

#include <algorithm>
#include <limits>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>

#include "game_paths.h"

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// Room around a text's own pixels that is judged with it.
constexpr int kMargin = 4;
// The game's drawing and the memory rendering may round a half pixel apart.
constexpr int kLargestShift = 1;

// Text pixels: the core of the letters and the inner part of their
// anti-aliased edges. Black ink: no channel bright, so the target's blue and
// the crosshair's red never count. Red ink: red bright, green and blue as
// dark as black ink's channels.
bool isDark(screen::Rgb colour) { return std::max({colour.r, colour.g, colour.b}) <= 100; }
bool isRed(screen::Rgb colour) { return colour.r >= 150 && std::max(colour.g, colour.b) <= 100; }
bool isInk(Ink ink, screen::Rgb colour) { return ink == Ink::Red ? isRed(colour) : isDark(colour); }

screen::Box grown(const screen::Box& box, int by) {
    return screen::Box{box.left - by, box.top - by, box.width + 2 * by, box.height + 2 * by};
}

screen::Box united(const screen::Box& a, const screen::Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int left = std::min(a.left, b.left);
    const int top = std::min(a.top, b.top);
    return screen::Box{left, top, std::max(a.right(), b.right()) - left,
                       std::max(a.bottom(), b.bottom()) - top};
}

screen::Box clippedToWindow(const screen::Box& box) {
    const int left = std::clamp(box.left, 0, kWindowWidth);
    const int top = std::clamp(box.top, 0, kWindowHeight);
    const int right = std::clamp(box.right(), 0, kWindowWidth);
    const int bottom = std::clamp(box.bottom(), 0, kWindowHeight);
    return screen::Box{left, top, right - left, bottom - top};
}

}  // namespace

struct TextReader::Font {
    int size = 0;
    ALLEGRO_FONT* font = nullptr;  // owned
    ~Font() {
        if (font != nullptr) al_destroy_font(font);
    }
};

// A rendered text, kept as the dark pixels within their bounding box.
struct TextReader::DarkMask {
    screen::Box bounds;
    std::vector<bool> dark;  // bounds.width * bounds.height, row by row

    bool at(int x, int y) const {
        if (x < bounds.left || y < bounds.top || x >= bounds.right() || y >= bounds.bottom()) {
            return false;
        }
        return dark[static_cast<std::size_t>((y - bounds.top) * bounds.width + (x - bounds.left))];
    }
};

TextReader::TextReader(std::filesystem::path fontFile) : fontFile_(std::move(fontFile)) {
    // No display: every bitmap, the fonts' glyph pages included, is a memory bitmap.
    ready_ = al_install_system(ALLEGRO_VERSION_INT, nullptr) && al_init_font_addon() &&
             al_init_ttf_addon();
    if (ready_) al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
}

TextReader::~TextReader() {
    masks_.clear();
    fonts_.clear();
    if (ready_) al_uninstall_system();
}

TextReader::Font* TextReader::font(int size) {
    for (const auto& loaded : fonts_) {
        if (loaded->size == size) return loaded.get();
    }
    auto loaded = std::make_unique<Font>();
    loaded->size = size;
    loaded->font = al_load_ttf_font(fontFile_.c_str(), size, 0);
    if (loaded->font == nullptr) return nullptr;
    fonts_.push_back(std::move(loaded));
    return fonts_.back().get();
}

screen::RgbImage TextReader::render(const TextPlacement& placement) {
    screen::RgbImage picture(kWindowWidth, kWindowHeight, screen::Rgb{255, 255, 255});
    Font* loaded = ready_ ? font(placement.fontSize) : nullptr;
    if (loaded == nullptr) return picture;

    ALLEGRO_BITMAP* canvas = al_create_bitmap(kWindowWidth, kWindowHeight);
    if (canvas == nullptr) return picture;
    al_set_target_bitmap(canvas);
    al_clear_to_color(al_map_rgb(255, 255, 255));
    al_draw_text(loaded->font, al_map_rgb(0, 0, 0), placement.centreX, placement.top,
                 ALLEGRO_ALIGN_CENTRE, placement.text.c_str());
    ALLEGRO_LOCKED_REGION* pixels =
        al_lock_bitmap(canvas, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    if (pixels != nullptr) {
        for (int y = 0; y < kWindowHeight; ++y) {
            const auto* row = static_cast<const unsigned char*>(pixels->data) +
                              static_cast<std::ptrdiff_t>(y) * pixels->pitch;
            for (int x = 0; x < kWindowWidth; ++x) {
                // ABGR_8888 is R, G, B, A in memory order on a little-endian host.
                const unsigned char* pixel = row + static_cast<std::ptrdiff_t>(x) * 4;
                picture.set(x, y, screen::Rgb{pixel[0], pixel[1], pixel[2]});
            }
        }
        al_unlock_bitmap(canvas);
    }
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(canvas);
    return picture;
}

const TextReader::DarkMask& TextReader::maskOf(const TextPlacement& placement) {
    const MaskKey key{placement.text, placement.fontSize, placement.centreX, placement.top};
    auto found = masks_.find(key);
    if (found != masks_.end()) return *found->second;

    const screen::RgbImage picture = render(placement);
    int left = kWindowWidth, top = kWindowHeight, right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!isDark(picture.at(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    auto mask = std::make_unique<DarkMask>();
    if (right >= 0) {
        mask->bounds = screen::Box{left, top, right - left + 1, bottom - top + 1};
        mask->dark.resize(static_cast<std::size_t>(mask->bounds.width * mask->bounds.height));
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                mask->dark[static_cast<std::size_t>((y - top) * mask->bounds.width + (x - left))] =
                    isDark(picture.at(x, y));
            }
        }
    }
    return *masks_.emplace(key, std::move(mask)).first->second;
}

namespace {

// 1 - |both dark| / |either dark| over `area`, at the best small shift of
// the rendering against the screenshot.
template <typename Mask>
double maskMismatch(const screen::RgbImage& shot, Ink ink, const Mask& mask, const screen::Box& area) {
    double best = 1.0;
    for (int dy = -kLargestShift; dy <= kLargestShift; ++dy) {
        for (int dx = -kLargestShift; dx <= kLargestShift; ++dx) {
            long both = 0;
            long either = 0;
            for (int y = area.top; y < area.bottom(); ++y) {
                for (int x = area.left; x < area.right(); ++x) {
                    const bool inShot = isInk(ink, shot.at(x, y));
                    const bool inText = mask.at(x - dx, y - dy);
                    both += (inShot && inText) ? 1 : 0;
                    either += (inShot || inText) ? 1 : 0;
                }
            }
            const double value =
                either == 0 ? 0.0 : 1.0 - static_cast<double>(both) / static_cast<double>(either);
            best = std::min(best, value);
        }
    }
    return best;
}

}  // namespace

double TextReader::mismatch(const screen::RgbImage& shot, const TextPlacement& expected) {
    const DarkMask& mask = maskOf(expected);
    if (mask.bounds.empty() || shot.width() != kWindowWidth || shot.height() != kWindowHeight) {
        return 1.0;
    }
    return maskMismatch(shot, expected.ink, mask, clippedToWindow(grown(mask.bounds, kMargin)));
}

TextMatch TextReader::bestOf(const screen::RgbImage& shot,
                             const std::vector<TextPlacement>& candidates) {
    TextMatch best;
    if (shot.width() != kWindowWidth || shot.height() != kWindowHeight) return best;
    screen::Box area;
    for (const TextPlacement& candidate : candidates) {
        area = united(area, maskOf(candidate).bounds);
    }
    area = clippedToWindow(grown(area, kMargin));
    best.mismatch = std::numeric_limits<double>::infinity();
    for (const TextPlacement& candidate : candidates) {
        const double value = maskMismatch(shot, candidate.ink, maskOf(candidate), area);
        if (value < best.mismatch) best = TextMatch{candidate.text, value};
    }
    return best;
}

TextReader& gameTextReader() {
    static TextReader reader(gameAssetDir() / "tahoma.ttf");
    return reader;
}
