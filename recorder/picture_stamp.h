#pragma once
// The stand-in's synthetic pictures carry their own identity: a grid of black
// and white blocks near the top-left corner that spells the channel, the
// stream, the frame index and the picture time. Whatever shows or writes a
// picture (full size, half size, RGBA, YV12, NV12) can be read back.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "recorder/civil_time.h"

namespace recorder {

struct PictureStamp {
    int channel = 0;          // 0..255
    int stream = 0;           // 0 main, 1 sub
    std::uint32_t index = 0;  // frame number within its stream
    CivilTime time;           // picture time, years 2000..2135
    int millisecond = 0;
    bool operator==(const PictureStamp&) const = default;
};

// Block edge and grid origin in full-size pixels; the grid is 16 x 8 blocks.
constexpr int kStampBlock = 16;
constexpr int kStampOrigin = 16;
// The smallest picture that holds the grid.
constexpr int kStampMinWidth = kStampOrigin + 16 * kStampBlock;
constexpr int kStampMinHeight = kStampOrigin + 8 * kStampBlock;

// Paints the grid into a YV12 picture (Y plane, then V, then U). Even sizes only.
void paintStamp(std::uint8_t* yv12, int width, int height, const PictureStamp& stamp);

// Reads the grid back from RGBA pixels of a picture shown at 1/scale of its size.
std::optional<PictureStamp> readStampRgba(const std::uint8_t* rgba, std::size_t width, std::size_t height,
                                          int scale = 1);
// Reads the grid from a full-size luma plane (YV12's or NV12's first plane).
std::optional<PictureStamp> readStampLuma(const std::uint8_t* luma, std::size_t width, std::size_t height);

}  // namespace recorder
