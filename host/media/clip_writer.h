#pragma once
// Writes NV12 pictures as one H.264 (Main profile) video stream into a clip
// file. Qt-free: the video bridge feeds it from the player's decode thread.
//
// The clip is written beside the chosen path under a temporary name and moved
// into place only when finish() succeeds, so a file that is being overwritten
// stays as it was until the new clip is complete, and a failed or aborted clip
// leaves nothing behind.
//
// One thread at a time: the caller serialises the calls of one writer.
#include <cstdint>
#include <memory>
#include <string>

namespace media {

class ClipWriter {
public:
    virtual ~ClipWriter() = default;

    // Prepares a clip bound for `path` (UTF-8; the container follows its
    // extension) of width × height NV12 pictures (both even) at `fps` pictures
    // per second and `bitRate` bits per second. False with error() set when
    // the arguments are unusable or the file cannot be created.
    virtual bool open(const std::string& path, int width, int height, int fps, int64_t bitRate) = 0;

    // Encodes one picture: `y` holds height rows of width bytes, `uv` height/2
    // rows of width/2 U,V pairs; strides are the distance between rows.
    // `time` is the picture's time from the start of the clip in 100 ns units;
    // each picture lasts 10,000,000 / fps. A picture whose time is not later
    // than the previous one's is left out (the result stays true). False when
    // the picture could not be written: the clip has failed and every later
    // call fails too.
    virtual bool writeNv12(const uint8_t* y, int yStride, const uint8_t* uv, int uvStride,
                           int64_t time) = 0;

    // Finalises the file and moves it to the path given to open(). True only
    // when the complete clip is in place. A clip without pictures fails. After
    // a failure nothing is left of the clip and an older file is unchanged.
    virtual bool finish() = 0;

    // Drops the clip: the temporary file is deleted, an older file at the
    // path is unchanged. Safe to call at any time and more than once; the
    // destructor aborts a clip that was not finished.
    virtual void abort() = 0;

    // Pictures in the file so far.
    virtual int64_t framesWritten() const = 0;
    // Why the last call failed (empty when nothing failed).
    virtual const std::string& error() const = 0;
};

// The writer of this platform: FFmpeg with libx264 on Linux, Media
// Foundation's sink writer on Windows.
std::unique_ptr<ClipWriter> makeClipWriter();

// Height of the written pictures for a decoded height h: a 1088-row source
// shows 1080 rows, and the visible height is rounded up to a multiple of 16.
inline int clipFrameHeight(int h) {
    const int visible = h == 1088 ? 1080 : h;
    return (visible + 15) & ~15;
}

// Bits per second for pictures of w × h at fps: 0.05 bits per pixel.
inline int64_t clipBitRate(int w, int h, int fps) {
    return static_cast<int64_t>(static_cast<double>(w) * h * fps * 0.05);
}

// Length of one picture in 100 ns units.
inline int64_t clipFrameDuration(int fps) { return fps > 0 ? 10'000'000 / fps : 0; }

// Temporary name in the folder of `path` for a clip bound there: hidden,
// marked as partial, carrying `token` and ending in the path's extension so
// that the container is chosen as for the final name.
inline std::string partialPathFor(const std::string& path, const std::string& token) {
#ifdef _WIN32
    const auto slash = path.find_last_of("/\\");
#else
    const auto slash = path.find_last_of('/');
#endif
    const auto leafStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = path.substr(0, leafStart);
    const std::string leaf = path.substr(leafStart);
    auto dot = leaf.find_last_of('.');
    if (dot == 0) dot = std::string::npos;  // ".name" has no extension
    const std::string stem = leaf.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : leaf.substr(dot);
    return folder + "." + stem + ".part-" + token + ext;
}

}  // namespace media
