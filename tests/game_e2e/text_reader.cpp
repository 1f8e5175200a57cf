#include "text_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>

#include "allegro_owners.h"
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
    FontOwner font;
};

// A rendered text: its dark pixels, in window coordinates, and their bounds.
struct TextReader::DarkMask {
    screen::Box bounds;
    std::vector<std::pair<int, int>> points;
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
    loaded->font.reset(al_load_ttf_font(fontFile_.c_str(), size, 0));
    if (!loaded->font) return nullptr;
    fonts_.push_back(std::move(loaded));
    return fonts_.back().get();
}

// Renders on a canvas just large enough for the text, placed at whole pixels
// so that the text keeps the fractions of its position.
const TextReader::DarkMask& TextReader::maskOf(const TextPlacement& placement) {
    const MaskKey key{placement.text, placement.fontSize, placement.centreX, placement.top};
    auto found = masks_.find(key);
    if (found != masks_.end()) return *found->second;

    auto mask = std::make_unique<DarkMask>();
    Font* loaded = ready_ ? font(placement.fontSize) : nullptr;
    if (loaded != nullptr) {
        ALLEGRO_FONT* face = loaded->font.get();
        const int textWidth = al_get_text_width(face, placement.text.c_str());
        const int lineHeight = al_get_font_line_height(face);
        const int canvasLeft =
            static_cast<int>(std::floor(placement.centreX - textWidth / 2.0f)) - kMargin * 2;
        const int canvasTop = static_cast<int>(std::floor(placement.top)) - kMargin * 2;
        const int width = textWidth + kMargin * 4;
        const int height = lineHeight + kMargin * 4;
        const BitmapOwner canvas(al_create_bitmap(width, height));
        if (canvas) {
            al_set_target_bitmap(canvas.get());
            al_clear_to_color(al_map_rgb(255, 255, 255));
            al_draw_text(face, al_map_rgb(0, 0, 0),
                         placement.centreX - static_cast<float>(canvasLeft),
                         placement.top - static_cast<float>(canvasTop), ALLEGRO_ALIGN_CENTRE,
                         placement.text.c_str());
            collectDarkPixels(canvas.get(), canvasLeft, canvasTop, *mask);
            al_set_target_bitmap(nullptr);
        }
    }
    return *masks_.emplace(key, std::move(mask)).first->second;
}

// The dark pixels of `canvas`, whose top-left corner lies at (left, top) in
// the window, clipped to the window.
void TextReader::collectDarkPixels(ALLEGRO_BITMAP* canvas, int left, int top, DarkMask& mask) {
    ALLEGRO_LOCKED_REGION* pixels =
        al_lock_bitmap(canvas, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    if (pixels == nullptr) return;
    const int width = al_get_bitmap_width(canvas);
    const int height = al_get_bitmap_height(canvas);
    // ABGR_8888 is R, G, B, A in memory order on a little-endian host.
    auto darkAt = [&](int x, int y) {
        const unsigned char* pixel = static_cast<const unsigned char*>(pixels->data) +
                                     static_cast<std::ptrdiff_t>(y) * pixels->pitch +
                                     static_cast<std::ptrdiff_t>(x) * 4;
        return left + x >= 0 && top + y >= 0 && left + x < kWindowWidth &&
               top + y < kWindowHeight && isDark(screen::Rgb{pixel[0], pixel[1], pixel[2]});
    };
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!darkAt(x, y)) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX >= 0) {
        mask.bounds = screen::Box{left + minX, top + minY, maxX - minX + 1, maxY - minY + 1};
        for (int y = minY; y <= maxY; ++y) {
            for (int x = minX; x <= maxX; ++x) {
                if (darkAt(x, y)) mask.points.emplace_back(left + x, top + y);
            }
        }
    }
    al_unlock_bitmap(canvas);
}

namespace {

// Black text over a coloured picture (the target's rings, a crosshair) blends
// into dark shades of that colour, which a white page never gives: such
// places cannot be judged, so they and a little around them are left out on
// both sides. Red ink is itself coloured and is judged everywhere.
constexpr int kLeastColourSpread = 48;
constexpr int kColouredReach = 2;

bool isColoured(screen::Rgb colour) {
    const int brightest = std::max({colour.r, colour.g, colour.b});
    const int darkest = std::min({colour.r, colour.g, colour.b});
    return brightest - darkest >= kLeastColourSpread;
}

// The ink pixels of a screenshot within an area of it, and the places in it
// that cannot be judged.
class InkMap {
public:
    InkMap(const screen::RgbImage& shot, Ink ink, const screen::Box& area) : area_(area) {
        const std::size_t size =
            static_cast<std::size_t>(std::max(area.width, 0) * std::max(area.height, 0));
        inked_.resize(size);
        hidden_.resize(size);
        if (ink == Ink::Black) markHidden(shot);
        for (int y = area.top; y < area.bottom(); ++y) {
            for (int x = area.left; x < area.right(); ++x) {
                const bool inked = !hidden_[index(x, y)] && isInk(ink, shot.at(x, y));
                inked_[index(x, y)] = inked;
                count_ += inked ? 1 : 0;
            }
        }
    }
    bool at(int x, int y) const { return inside(x, y) && inked_[index(x, y)]; }
    bool hidden(int x, int y) const { return inside(x, y) && hidden_[index(x, y)]; }
    long count() const { return count_; }

private:
    void markHidden(const screen::RgbImage& shot) {
        for (int y = area_.top - kColouredReach; y < area_.bottom() + kColouredReach; ++y) {
            for (int x = area_.left - kColouredReach; x < area_.right() + kColouredReach; ++x) {
                if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
                if (!isColoured(shot.at(x, y))) continue;
                for (int hy = y - kColouredReach; hy <= y + kColouredReach; ++hy) {
                    for (int hx = x - kColouredReach; hx <= x + kColouredReach; ++hx) {
                        if (inside(hx, hy)) hidden_[index(hx, hy)] = true;
                    }
                }
            }
        }
    }
    bool inside(int x, int y) const {
        return x >= area_.left && y >= area_.top && x < area_.right() && y < area_.bottom();
    }
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>((y - area_.top) * area_.width + (x - area_.left));
    }
    screen::Box area_;
    std::vector<bool> inked_;
    std::vector<bool> hidden_;
    long count_ = 0;
};

// A text more than half hidden is not read at all.
constexpr double kLeastSeenShare = 0.5;

// 1 - |both inked| / |either inked| over the map's area, at the best small
// shift of the rendering against the screenshot, leaving out the places that
// cannot be judged. The area reaches beyond the rendering by more than the
// largest shift, so every shifted point lies in it.
template <typename Mask>
double maskMismatch(const InkMap& shot, const Mask& mask) {
    double best = 1.0;
    for (int dy = -kLargestShift; dy <= kLargestShift; ++dy) {
        for (int dx = -kLargestShift; dx <= kLargestShift; ++dx) {
            long both = 0;
            long seen = 0;
            for (const auto& [x, y] : mask.points) {
                if (shot.hidden(x + dx, y + dy)) continue;
                ++seen;
                both += shot.at(x + dx, y + dy) ? 1 : 0;
            }
            if (static_cast<double>(seen) <
                kLeastSeenShare * static_cast<double>(mask.points.size())) {
                continue;
            }
            const long either = seen + shot.count() - both;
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
    return maskMismatch(InkMap(shot, expected.ink, clippedToWindow(grown(mask.bounds, kMargin))),
                        mask);
}

TextMatch TextReader::bestOf(const screen::RgbImage& shot,
                             const std::vector<TextPlacement>& candidates) {
    TextMatch best;
    if (candidates.empty() || shot.width() != kWindowWidth || shot.height() != kWindowHeight)
        return best;
    screen::Box area;
    for (const TextPlacement& candidate : candidates) {
        area = united(area, maskOf(candidate).bounds);
    }
    // Candidates of one reading share their ink.
    const InkMap inked(shot, candidates.front().ink, clippedToWindow(grown(area, kMargin)));
    best.mismatch = std::numeric_limits<double>::infinity();
    double runnerUp = std::numeric_limits<double>::infinity();
    for (const TextPlacement& candidate : candidates) {
        const double value = maskMismatch(inked, maskOf(candidate));
        if (value < best.mismatch) {
            runnerUp = best.mismatch;
            best = TextMatch{candidate.text, value};
        } else {
            runnerUp = std::min(runnerUp, value);
        }
    }
    // Two candidates alike in all that can be seen: the part that tells them
    // apart is hidden, so nothing is read.
    if (runnerUp == best.mismatch) best.mismatch = 1.0;
    return best;
}

screen::Box TextReader::area(const TextPlacement& placement) { return maskOf(placement).bounds; }

TextReader& gameTextReader() {
    static TextReader reader(gameAssetDir() / "tahoma.ttf");
    return reader;
}
