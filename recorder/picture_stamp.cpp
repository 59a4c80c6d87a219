/*
 * Hides a frame's channel, stream, index and time in a visible 8-by-16 grid of white and black
 * blocks in a YV12 picture, and reads it back from shown RGBA or luma pixels. toWords packs the
 * stamp into eight 16-bit rows, with the top bit of each row leftmost and an XOR check last.
 * paintStamp draws the rows, and readGrid samples them back into fromWords, which refuses a grid
 * whose first word or check does not match.
 */
#include "recorder/picture_stamp.h"

#include <array>
#include <cstring>

namespace recorder {

namespace {

constexpr std::uint16_t kMagic = 0xB5A3;
constexpr int kRows = 8;
constexpr int kCols = 16;
const std::int64_t kEpoch2000 = toSeconds(CivilTime{2000, 1, 1, 0, 0, 0});

using Words = std::array<std::uint16_t, kRows>;

Words toWords(const PictureStamp& s) {
    // Seconds since 2000-01-01 are kept in 32 bits, which spans about 136 years; times before 2000
    // wrap and read back as later ones.
    const auto secs = static_cast<std::uint32_t>(toSeconds(s.time) - kEpoch2000);
    Words w{};
    w[0] = kMagic;
    // Only the low byte of channel and stream survives: channel 3 with stream 1 gives 0x0301.
    w[1] = static_cast<std::uint16_t>(((s.channel & 0xFF) << 8) | (s.stream & 0xFF));
    w[2] = static_cast<std::uint16_t>(s.index >> 16);
    w[3] = static_cast<std::uint16_t>(s.index & 0xFFFF);
    w[4] = static_cast<std::uint16_t>(secs >> 16);
    w[5] = static_cast<std::uint16_t>(secs & 0xFFFF);
    w[6] = static_cast<std::uint16_t>(s.millisecond);
    // Any single flipped bit anywhere in the grid breaks the match between the stored and
    // recomputed check.
    std::uint16_t check = 0x5A5A;
    for (int i = 0; i < 7; ++i) check ^= w[i];
    w[7] = check;
    return w;
}

std::optional<PictureStamp> fromWords(const Words& w) {
    std::uint16_t check = 0x5A5A;
    for (int i = 0; i < 7; ++i) check ^= w[i];
    if (w[0] != kMagic || w[7] != check) return std::nullopt;
    PictureStamp s;
    s.channel = w[1] >> 8;
    s.stream = w[1] & 0xFF;
    s.index = (std::uint32_t{w[2]} << 16) | w[3];
    s.time = fromSeconds(kEpoch2000 + ((std::uint32_t{w[4]} << 16) | w[5]));
    s.millisecond = w[6];
    return s;
}

// Samples the centre of every block through `bright(x, y)` in shown pixels.
template <class Bright>
std::optional<PictureStamp> readGrid(std::size_t width, std::size_t height, int scale, Bright bright) {
    if (scale < 1) return std::nullopt;
    // With scale 2, block and origin both halve by integer division, for a picture shown at half
    // size.
    const std::size_t block = kStampBlock / scale;
    const std::size_t origin = kStampOrigin / scale;
    if (width < origin + kCols * block || height < origin + kRows * block) return std::nullopt;
    Words w{};
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            // Sampling the centre of each block keeps slight blur at block edges from flipping a
            // bit.
            const std::size_t x = origin + c * block + block / 2;
            const std::size_t y = origin + r * block + block / 2;
            if (bright(x, y)) w[r] |= static_cast<std::uint16_t>(1u << (kCols - 1 - c));
        }
    }
    return fromWords(w);
}

}  // namespace

void paintStamp(std::uint8_t* yv12, int width, int height, const PictureStamp& stamp) {
    if (width < kStampMinWidth || height < kStampMinHeight) return;
    const Words w = toWords(stamp);
    std::uint8_t* yPlane = yv12;
    const int cw = width / 2;
    // YV12 stores the full Y plane, then V, then U, each chroma plane holding cw by height/2
    // bytes.
    std::uint8_t* vPlane = yv12 + static_cast<std::size_t>(width) * height;
    std::uint8_t* uPlane = vPlane + static_cast<std::size_t>(cw) * (height / 2);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const bool bit = (w[r] >> (kCols - 1 - c)) & 1;
            // 235 and 16 are video-range white and black; chroma 128 keeps the blocks grey.
            const std::uint8_t y = bit ? 235 : 16;
            const int x0 = kStampOrigin + c * kStampBlock;
            const int y0 = kStampOrigin + r * kStampBlock;
            for (int dy = 0; dy < kStampBlock; ++dy)
                std::memset(yPlane + static_cast<std::size_t>(y0 + dy) * width + x0, y, kStampBlock);
            for (int dy = 0; dy < kStampBlock / 2; ++dy) {
                const std::size_t at = static_cast<std::size_t>(y0 / 2 + dy) * cw + x0 / 2;
                std::memset(vPlane + at, 128, kStampBlock / 2);
                std::memset(uPlane + at, 128, kStampBlock / 2);
            }
        }
    }
}

std::optional<PictureStamp> readStampRgba(const std::uint8_t* rgba, std::size_t width, std::size_t height,
                                          int scale) {
    if (!rgba) return std::nullopt;
    return readGrid(width, height, scale, [&](std::size_t x, std::size_t y) {
        const std::uint8_t* p = rgba + (y * width + x) * 4;
        // Alpha is ignored, and rows are taken to be exactly width·4 bytes.
        return (p[0] + p[1] + p[2]) / 3 > 127;
    });
}

std::optional<PictureStamp> readStampLuma(const std::uint8_t* luma, std::size_t width, std::size_t height) {
    if (!luma) return std::nullopt;
    // Luma is read at full size, with a threshold slightly below the RGBA path's 127.
    return readGrid(width, height, 1, [&](std::size_t x, std::size_t y) { return luma[y * width + x] > 125; });
}

}  // namespace recorder
