#pragma once
// Picture conversions of decoded YV12 frames (Y plane, then V, then U, each
// chroma plane (w/2) x (h/2)): to RGBA for textures and to NV12 for clips.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bridge {

// Rows shown of a decoded picture: a 1088-row picture is a 1080-row one with
// eight rows of encoder padding.
inline int visibleHeight(int h) { return h == 1088 ? 1080 : h; }

// BT.601 limited range in integer arithmetic, at full size (scale 1) or every
// second row and column (scale 2). Resizes `out` to ow x oh x 4 and fills it.
void convertYv12ToRgba(const std::uint8_t* yv12, int w, int h, int scale, std::vector<std::uint8_t>& out,
                       std::size_t& ow, std::size_t& oh);

// Fills `out` (media::clipFrameHeight(h) x w x 3 / 2 bytes) with the picture's visible rows;
// rows past them repeat the last visible luma and chroma row.
void convertYv12ToNv12(const std::uint8_t* yv12, int w, int h, std::vector<std::uint8_t>& out);

}  // namespace bridge
