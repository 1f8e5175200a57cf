// Which sound files reach Allegro: whole PCM WAVE files only; a cut, empty
// or foreign file, or one in a format the game does not play, is refused.
#include "wave_check.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

// Writes the lowest `size` bytes of the value, least significant first, as WAVE files store
// numbers: 44100 in two bytes is 0x44, 0xAC.
void put(std::vector<unsigned char>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
// Copies exactly four characters, so the name needs that length; the trailing space in "fmt " is
// part of it.
void tag(std::vector<unsigned char>& bytes, const char* text) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(text[i]));
}

// The tests fill this by position, so the order of the fields matters: {1, 2, 22050, 8} is PCM,
// stereo, 22050 Hz, 8 bits.
struct Format {
    std::uint32_t encoding = 1, channels = 1, rate = 44100, bits = 16;
};

void putOddChunk(std::vector<unsigned char>& bytes) {
    tag(bytes, "LIST");
    // The stored length is 3 although four bytes follow: RIFF pads odd chunks to an even size
    // without counting the pad. A reader that skips only 3 bytes lands on the pad and misses the
    // next chunk.
    put(bytes, 3, 4);
    for (unsigned char byte : {'a', 'b', 'c', '\0'}) bytes.push_back(byte);  // odd, padded
}

enum class Extra { None, BeforeData, BeforeFormat };

// A WAVE file with `frames` frames, an optional chunk of odd length before
// the data or the format.
std::vector<unsigned char> wave(const Format& format, std::uint32_t frames,
                                Extra extra = Extra::None) {
    const std::uint32_t frameBytes = format.channels * format.bits / 8;
    std::vector<unsigned char> bytes;
    bytes.reserve(64 + frames * frameBytes);
    tag(bytes, "RIFF");
    put(bytes, 0, 4);  // set below
    tag(bytes, "WAVE");
    if (extra == Extra::BeforeFormat) putOddChunk(bytes);
    tag(bytes, "fmt ");
    put(bytes, 16, 4);
    put(bytes, format.encoding, 2);
    put(bytes, format.channels, 2);
    put(bytes, format.rate, 4);
    put(bytes, format.rate * frameBytes, 4);
    put(bytes, frameBytes, 2);
    put(bytes, format.bits, 2);
    if (extra == Extra::BeforeData) putOddChunk(bytes);
    tag(bytes, "data");
    put(bytes, frames * frameBytes, 4);
    bytes.resize(bytes.size() + frames * frameBytes, 0);
    // The RIFF size leaves out its own tag and size field, hence the 8. It is known only once all
    // chunks are written, so it replaces the zero put at offset 4. For 1000 mono 16-bit frames the
    // file has 44 + 2000 bytes and the field holds 2036.
    const auto riff = static_cast<std::uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<unsigned char>(riff >> (8 * i));
    return bytes;
}

std::vector<unsigned char> cut(std::vector<unsigned char> bytes, std::size_t size) {
    // The sizes stored in the headers stay as they were, so they now promise more bytes than there
    // are.
    bytes.resize(size);
    return bytes;
}

// Without an extra chunk the samples start at byte 44 and the format's fields fill bytes 20 to 35.
// Cutting at 44 therefore keeps the complete header but no samples, and cutting at 30 ends inside
// the format. The rows from "compressed" on are whole files with one format field changed, so only
// that field can cause the refusal.
TEST(WaveCheckTest, OnlyWholePcmFilesPass) {
    const std::vector<unsigned char> good = wave({}, 1000);
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        bool passes;
    } cases[] = {
        {"mono 16-bit", good, true},
        {"stereo 8-bit at 22 kHz", wave({1, 2, 22050, 8}, 10), true},
        {"another chunk before the data", wave({}, 10, Extra::BeforeData), true},
        {"another chunk before the format", wave({}, 10, Extra::BeforeFormat), true},
        {"cut in the data", cut(good, good.size() - 1), false},
        {"cut after the header", cut(good, 44), false},
        {"cut in the format", cut(good, 30), false},
        {"empty", {}, false},
        {"text", std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o'}, false},
        {"no samples", wave({}, 0), false},
        {"compressed", wave({2, 1, 44100, 16}, 10), false},
        {"24-bit", wave({1, 1, 44100, 24}, 10), false},
        {"six channels", wave({1, 6, 44100, 16}, 10), false},
        {"rate 0", wave({1, 1, 0, 16}, 10), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWholeWave(c.bytes), c.passes) << c.name;
}

}  // namespace
