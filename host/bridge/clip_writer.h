#pragma once
// Writes one exported clip: NV12 frames in, one H.264 video stream in a file
// out (the container follows the file name's extension, .mp4 in practice).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bridge {

class ClipWriter {
public:
    virtual ~ClipWriter() = default;
    // Creates the file at `utf8Path`; size and rate are fixed for the clip.
    virtual bool open(const std::string& utf8Path, int width, int height, int fps) = 0;
    // One frame: `height` rows of luma, then height/2 rows of interleaved U and V.
    // Time and duration in 100-nanosecond units.
    virtual bool write(const std::uint8_t* nv12, std::size_t size, std::int64_t time, std::int64_t duration) = 0;
    // Finalises the file; after this the writer takes nothing more.
    virtual bool finish() = 0;
    // Lets go of the file without finalising it (nothing when already finished).
    virtual void abort() = 0;
};

using ClipWriterFactory = std::function<std::unique_ptr<ClipWriter>()>;

// H.264 Main profile at 0.05 bits per pixel per frame.
inline std::int64_t clipBitrate(int width, int height, int fps) {
    return static_cast<std::int64_t>(static_cast<double>(width) * height * fps * 0.05);
}

}  // namespace bridge
