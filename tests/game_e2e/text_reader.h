#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/rgb_image.h"

struct ALLEGRO_BITMAP;

// Reads the game's texts off a screenshot without OCR: it renders the
// candidate texts the way the game lays them out (the same tahoma.ttf, the
// same size, centred on x with the top at y) into memory pictures and picks
// the candidate whose dark pixels agree best with the screenshot.

// The colours the game writes in.
enum class Ink { Black, Red };

struct TextPlacement {
    std::string text;
    int fontSize = 32;  // 32 is the game's small font, 48 its large one
    float centreX = 0.0f;
    float top = 0.0f;
    Ink ink = Ink::Black;
};

struct TextMatch {
    std::string text;       // the best candidate
    double mismatch = 1.0;  // share of the dark pixels that only one side has, 0..1
};

// Owns an Allegro system of its own (memory bitmaps only, no display) and
// the fonts it loaded. One per process is enough; use it from one thread.
class TextReader {
public:
    explicit TextReader(std::filesystem::path fontFile);
    ~TextReader();

    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    bool ready() const { return ready_; }

    // How far the text in `shot` is from `expected`, judged around where the
    // expected text lies: 0 when they agree to the pixel.
    double mismatch(const screen::RgbImage& shot, const TextPlacement& expected);

    // The candidate that `shot` shows best, judged over the area that all
    // candidates cover (so a missing digit counts against a longer text).
    TextMatch bestOf(const screen::RgbImage& shot, const std::vector<TextPlacement>& candidates);

    // Where `placement`'s own pixels lie in the window; empty when it draws none.
    screen::Box area(const TextPlacement& placement);

private:
    struct Font;
    struct DarkMask;
    using MaskKey = std::tuple<std::string, int, float, float>;

    Font* font(int size);
    const DarkMask& maskOf(const TextPlacement& placement);
    static void collectDarkPixels(ALLEGRO_BITMAP* canvas, int left, int top, DarkMask& mask);

    std::filesystem::path fontFile_;
    bool ready_ = false;
    std::vector<std::unique_ptr<Font>> fonts_;            // loaded on demand
    std::map<MaskKey, std::unique_ptr<DarkMask>> masks_;  // rendered candidates, kept
};

// The reader for the game's own font in its asset directory, made on first use.
TextReader& gameTextReader();
