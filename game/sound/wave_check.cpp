/*
 * Walks the chunks of a RIFF WAVE file up to the samples, holding each length against the bytes
 * present. The format chunk must come before the data chunk, because its frame size is what the
 * data length is checked against. The first data chunk ends the search, whatever follows it.
 */
#include "wave_check.h"

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t littleEndian(const unsigned char* bytes, int size) {
    std::uint32_t value = 0;
    // Starts at the last byte, the most significant: 44 AC gives 0xAC44, or 44100.
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

std::optional<WavePcm> findWavePcm(const std::vector<unsigned char>& bytes) {
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavePcm pcm;
    std::uint32_t frameBytes = 0;  // 0 until a good format chunk was read
    for (std::size_t at = 12; at + 8 <= size;) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t length = littleEndian(chunk + 4, 4);
        const std::size_t body = at + 8;
        // Subtracting cannot wrap, as the loop condition keeps body within size; adding length to
        // body could where size_t has 32 bits.
        if (length > size - body) return std::nullopt;  // cut short
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return std::nullopt;
            const unsigned char* format = bytes.data() + body;
            const std::uint32_t encoding = littleEndian(format, 2);
            const std::uint32_t channels = littleEndian(format + 2, 2);
            const std::uint32_t rate = littleEndian(format + 4, 4);
            const std::uint32_t bits = littleEndian(format + 14, 2);
            if (encoding != 1 || (channels != 1 && channels != 2) || rate < 8000 || rate > 192000 ||
                (bits != 8 && bits != 16))
                return std::nullopt;
            // 16-bit stereo gives 2 * 16 / 8 = 4, so a data length of 8 passes and 6 is refused.
            frameBytes = channels * bits / 8;
            pcm.channels = channels;
            pcm.rate = rate;
            pcm.bits = bits;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (frameBytes == 0 || length < frameBytes || length % frameBytes != 0)
                return std::nullopt;
            pcm.dataOffset = body;
            pcm.dataBytes = length;
            return pcm;
        }
        at = body + length + (length % 2);  // chunks are padded to even lengths
    }
    return std::nullopt;
}
