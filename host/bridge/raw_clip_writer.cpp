/*
 * Writes and reads the raw clip layout. `open` writes the header, each `write` appends one tagged
 * NV12 frame, `finish` appends the end marker and closes, and `abort` closes without it.
 * `readRawClip` parses the same layout and stops at the end marker or at the end of the file.
 */
#include "host/bridge/raw_clip_writer.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/bridge/utf8_path.h"

namespace bridge {

namespace {

template <class T>
bool put(std::FILE* f, T v) {
    return std::fwrite(&v, sizeof v, 1, f) == 1;
}

template <class T>
bool get(std::istream& in, T& v) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v));
}

}  // namespace

RawClipWriter::~RawClipWriter() { abort(); }

bool RawClipWriter::open(const std::string& utf8Path, int width, int height, int fps) {
    // Refuses a second open on the same writer, and any size or rate that is zero or negative.
    if (file_ || width <= 0 || height <= 0 || fps <= 0) return false;
#if defined(_WIN32)
    file_ = _wfopen(pathFromUtf8(utf8Path).c_str(), L"wb");
#else
    file_ = std::fopen(pathFromUtf8(utf8Path).c_str(), "wb");
#endif
    if (!file_) return false;
    // NV12 is a full luma plane plus half as many interleaved chroma bytes: 4 x 2 gives 8 + 4 = 12
    // bytes.
    frameSize_ = static_cast<std::size_t>(width) * height * 3 / 2;
    // The seven-letter literal plus its terminating zero makes the 8 bytes written, so the zero is
    // part of the magic; `put` writes each value's raw in-memory bytes.
    return std::fwrite("QVCLIP1", 8, 1, file_) == 1 && put<std::uint32_t>(file_, width) &&
           put<std::uint32_t>(file_, height) && put<std::uint32_t>(file_, fps);
}

bool RawClipWriter::write(const std::uint8_t* nv12, std::size_t size, std::int64_t time, std::int64_t duration) {
    // Any frame whose byte count differs from the one computed by `open` is rejected and nothing
    // is written.
    if (!file_ || size != frameSize_) return false;
    return std::fwrite("FRAM", 4, 1, file_) == 1 && put(file_, time) && put(file_, duration) &&
           put<std::uint32_t>(file_, static_cast<std::uint32_t>(size)) && std::fwrite(nv12, size, 1, file_) == 1;
}

// Returns false when the writer is not open, when the marker write fails or when closing fails;
// the handle is cleared in every case.
bool RawClipWriter::finish() {
    if (!file_) return false;
    const bool ok = std::fwrite("DONE", 4, 1, file_) == 1;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok && closed;
}

void RawClipWriter::abort() {
    // Closes without the end marker, so a reader later finds `finished` false.
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::optional<RawClip> readRawClip(const std::string& utf8Path) {
    std::ifstream in(pathFromUtf8(utf8Path), std::ios::binary);
    char magic[8];
    RawClip clip;
    std::uint32_t w, h, fps;
    // The header must match in full; a missing file, a different magic or a short header all give
    // nothing.
    if (!in.read(magic, 8) || std::memcmp(magic, "QVCLIP1", 8) != 0 || !get(in, w) || !get(in, h) || !get(in, fps))
        return std::nullopt;
    clip.width = static_cast<int>(w);
    clip.height = static_cast<int>(h);
    clip.fps = static_cast<int>(fps);
    char tag[4];
    // A file that ends cleanly after whole frames, with no end marker, still yields a clip with
    // `finished` false; an unknown tag or a truncated frame yields nothing.
    while (in.read(tag, 4)) {
        if (std::memcmp(tag, "DONE", 4) == 0) {
            clip.finished = true;
            break;
        }
        RawClip::Frame f;
        std::uint32_t size;
        if (std::memcmp(tag, "FRAM", 4) != 0 || !get(in, f.time) || !get(in, f.duration) || !get(in, size))
            return std::nullopt;
        f.nv12.resize(size);
        if (!in.read(reinterpret_cast<char*>(f.nv12.data()), size)) return std::nullopt;
        clip.frames.push_back(std::move(f));
    }
    return clip;
}

}  // namespace bridge
