/*
 * Converts decoded YV12 pictures (a full luma plane, then quarter-size V and U planes) into RGBA
 * for the screen and into NV12 for clip export. The RGBA path keeps rows up to visibleHeight(h),
 * can halve both sides, and uses integer sums shifted right by 8 and clamped to 0-255. With SSE2
 * it converts eight pixels at a time and scalar loops finish each row. The NV12 path pads the
 * picture to clipFrameHeight rows by repeating the last visible row.
 */
#include "host/bridge/frame_convert.h"

#include <algorithm>
#include <cstring>

#include "host/media/clip_writer.h"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define BRIDGE_SSE2 1
#endif

namespace bridge {

namespace {

inline std::uint32_t clamp255(int v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// One RGBA pixel as a little-endian word: R, G, B, then A = 255.
inline std::uint32_t rgba(int y, int rv, int guv, int bu) {
    return clamp255((y + rv) >> 8) | clamp255((y + guv) >> 8) << 8 | clamp255((y + bu) >> 8) << 16 | 0xFF000000u;
}

inline void store(std::uint8_t* dst, std::uint32_t px) { std::memcpy(dst, &px, 4); }

#if BRIDGE_SSE2
// Eight pixels at once, from eight luma and eight chroma values (16-bit lanes).
// The same integer arithmetic as rgba(): pairs multiplied and added in 32 bits,
// shifted, and clamped by the saturating packs.
inline void convert8(__m128i y, __m128i u, __m128i v, std::uint8_t* dst) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i kR = _mm_setr_epi16(298, 409, 298, 409, 298, 409, 298, 409);
    const __m128i kG = _mm_setr_epi16(298, -100, 298, -100, 298, -100, 298, -100);
    const __m128i kGv = _mm_setr_epi16(-208, 0, -208, 0, -208, 0, -208, 0);
    const __m128i kB = _mm_setr_epi16(298, 516, 298, 516, 298, 516, 298, 516);
    const __m128i cR = _mm_set1_epi32(-56992), cG = _mm_set1_epi32(34784), cB = _mm_set1_epi32(-70688);
    auto half = [&](__m128i yv, __m128i yu, __m128i v0, __m128i& r, __m128i& g, __m128i& b) {
        // madd multiplies each 16-bit pair and adds the two products, so (y, v) against (298, 409)
        // gives the same sum rgba() receives; green adds the (v, 0) pair times (-208, 0).
        r = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(yv, kR), cR), 8);
        g = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(yu, kG), _mm_madd_epi16(v0, kGv)), cG), 8);
        b = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(yu, kB), cB), 8);
    };
    __m128i r0, g0, b0, r1, g1, b1;
    half(_mm_unpacklo_epi16(y, v), _mm_unpacklo_epi16(y, u), _mm_unpacklo_epi16(v, zero), r0, g0, b0);
    half(_mm_unpackhi_epi16(y, v), _mm_unpackhi_epi16(y, u), _mm_unpackhi_epi16(v, zero), r1, g1, b1);
    // packs_epi32 saturates to 16 bits and packus_epi16 to 0-255, which is the clamp that clamp255
    // does in the scalar path.
    const __m128i r8 = _mm_packus_epi16(_mm_packs_epi32(r0, r1), zero);
    const __m128i g8 = _mm_packus_epi16(_mm_packs_epi32(g0, g1), zero);
    const __m128i b8 = _mm_packus_epi16(_mm_packs_epi32(b0, b1), zero);
    // Interleaving r with g and b with 255, then those pairs, gives R, G, B, A bytes, with pixels
    // 0-3 in the low half and 4-7 in the high half.
    const __m128i rg = _mm_unpacklo_epi8(r8, g8);
    const __m128i ba = _mm_unpacklo_epi8(b8, _mm_set1_epi8(static_cast<char>(0xFF)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(rg, ba));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_unpackhi_epi16(rg, ba));
}

// Reads four bytes through memcpy, which needs no alignment, into the lowest lane and leaves the
// rest zero.
inline __m128i load4(const std::uint8_t* p) {
    int v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
#endif

}  // namespace

void convertYv12ToRgba(const std::uint8_t* yv12, int w, int h, int scale, std::vector<std::uint8_t>& out,
                       std::size_t& ow, std::size_t& oh) {
    // Only a scale of 2 halves the picture; any other value keeps full size.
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
        // Two picture rows share one chroma row, so output row i reads chroma row (b*i)/2, which
        // at half size is row i itself.
        const std::size_t chromaRow = static_cast<std::size_t>((b * i) / 2) * cw;
        const std::uint8_t* vRow = vPlane + chromaRow;
        const std::uint8_t* uRow = uPlane + chromaRow;
        // The chroma terms are worked out once per sample: for the two pixels it
        // covers at full size, for the one taken at half size.
        int j = 0;
#if BRIDGE_SSE2
        const __m128i zero = _mm_setzero_si128();
        if (b == 1) {
            for (; j + 8 <= outW; j += 8, dst += 32) {
                const __m128i y = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(yRow + j)), zero);
                const __m128i u = _mm_unpacklo_epi8(load4(uRow + j / 2), zero);
                const __m128i v = _mm_unpacklo_epi8(load4(vRow + j / 2), zero);
                // Four chroma samples, each doubled by unpacking with itself, cover the eight luma
                // values.
                convert8(y, _mm_unpacklo_epi16(u, u), _mm_unpacklo_epi16(v, v), dst);
            }
        } else {
            const __m128i even = _mm_set1_epi16(0x00FF);
            for (; j + 8 <= outW; j += 8, dst += 32) {
                // At half size only every second luma byte is kept: masking each 16-bit lane with
                // 0x00FF leaves the even byte, and chroma column j matches output column j.
                const __m128i y = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(yRow + 2 * j)), even);
                const __m128i u = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(uRow + j)), zero);
                const __m128i v = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(vRow + j)), zero);
                convert8(y, u, v, dst);
            }
        }
#endif
        if (b == 1) {
            for (; j + 1 < outW; j += 2, dst += 8) {
                const int v = vRow[j / 2], u = uRow[j / 2];
                const int rv = 409 * v - 56992, guv = -100 * u - 208 * v + 34784, bu = 516 * u - 70688;
                store(dst, rgba(298 * yRow[j], rv, guv, bu));
                store(dst + 4, rgba(298 * yRow[j + 1], rv, guv, bu));
            }
        }
        // Takes whatever the vector and pair loops left, such as the last pixel of an odd width,
        // and every pixel at half size without SSE2.
        for (; j < outW; ++j, dst += 4) {
            const int c = (b * j) / 2;
            const int v = vRow[c], u = uRow[c];
            store(dst, rgba(298 * yRow[b * j], 409 * v - 56992, -100 * u - 208 * v + 34784, 516 * u - 70688));
        }
    }
}

void convertYv12ToNv12(const std::uint8_t* yv12, int w, int h, std::vector<std::uint8_t>& out) {
    const int hv = visibleHeight(h);
    const int H = media::clipFrameHeight(h);
    const std::size_t W = static_cast<std::size_t>(w);
    out.resize(static_cast<std::size_t>(H) * W * 3 / 2);
    std::uint8_t* dst = out.data();
    std::memcpy(dst, yv12, W * hv);
    // Rows from the visible height up to H repeat the last visible row; if hv is 1080 and H is
    // 1088, rows 1080 to 1087 copy row 1079.
    for (int r = hv; r < H; ++r) std::memcpy(dst + W * r, yv12 + W * (hv - 1), W);
    const std::size_t cw = W / 2;
    const std::uint8_t* vPlane = yv12 + W * h;
    const std::uint8_t* uPlane = vPlane + cw * (h / 2);
    std::uint8_t* uv = dst + W * H;
    for (int i = 0; i < H / 2; ++i) {
        // Chroma rows past the visible ones repeat the last visible chroma row, hv/2-1. Each pair
        // is written U first, although YV12 stores the V plane first.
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
