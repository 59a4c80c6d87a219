#include "host/bridge/frame_convert.h"

#include <algorithm>
#include <cstring>

namespace bridge {

namespace {

inline std::uint8_t clamp255(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

void convertYv12ToRgba(const std::uint8_t* yv12, int w, int h, int scale, std::vector<std::uint8_t>& out,
                       std::size_t& ow, std::size_t& oh) {
    const int b = scale == 2 ? 2 : 1;
    const int outW = w / b, outH = visibleHeight(h) / b;
    ow = static_cast<std::size_t>(outW);
    oh = static_cast<std::size_t>(outH);
    out.resize(ow * oh * 4);
    const int cw = w / 2;
    const std::uint8_t* yPlane = yv12;
    const std::uint8_t* vPlane = yv12 + static_cast<std::size_t>(w) * h;
    const std::uint8_t* uPlane = vPlane + static_cast<std::size_t>(cw) * (h / 2);
    std::uint8_t* dst = out.data();
    for (int i = 0; i < outH; ++i) {
        const std::uint8_t* yRow = yPlane + static_cast<std::size_t>(b * i) * w;
        const std::size_t chromaRow = static_cast<std::size_t>((b * i) / 2) * cw;
        const std::uint8_t* vRow = vPlane + chromaRow;
        const std::uint8_t* uRow = uPlane + chromaRow;
        for (int j = 0; j < outW; ++j) {
            const int y = 298 * yRow[b * j];
            const int c = (b * j) / 2;
            const int v = vRow[c], u = uRow[c];
            dst[0] = clamp255((y + 409 * v - 56992) >> 8);
            dst[1] = clamp255((y - 100 * u - 208 * v + 34784) >> 8);
            dst[2] = clamp255((y + 516 * u - 70688) >> 8);
            dst[3] = 255;
            dst += 4;
        }
    }
}

void convertYv12ToNv12(const std::uint8_t* yv12, int w, int h, std::vector<std::uint8_t>& out) {
    const int hv = visibleHeight(h);
    const int H = clipHeight(h);
    const std::size_t W = static_cast<std::size_t>(w);
    out.resize(static_cast<std::size_t>(H) * W * 3 / 2);
    std::uint8_t* dst = out.data();
    std::memcpy(dst, yv12, W * hv);
    for (int r = hv; r < H; ++r) std::memcpy(dst + W * r, yv12 + W * (hv - 1), W);
    const std::size_t cw = W / 2;
    const std::uint8_t* vPlane = yv12 + W * h;
    const std::uint8_t* uPlane = vPlane + cw * (h / 2);
    std::uint8_t* uv = dst + W * H;
    for (int i = 0; i < H / 2; ++i) {
        const std::size_t r = static_cast<std::size_t>(std::min(i, hv / 2 - 1));
        const std::uint8_t* u = uPlane + r * cw;
        const std::uint8_t* v = vPlane + r * cw;
        std::uint8_t* row = uv + W * i;
        for (std::size_t k = 0; k < cw; ++k) {
            row[2 * k] = u[k];
            row[2 * k + 1] = v[k];
        }
    }
}

}  // namespace bridge
