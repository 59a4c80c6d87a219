#pragma once
// A clip writer that stores the NV12 frames as they come, with their times, in
// a simple file of its own: what tests read back, and what the host writes
// until it has an H.264 encoder.
//
// File: "QVCLIP1\0", then u32 width, height, fps; per frame "FRAM", i64 time,
// i64 duration, u32 size and the bytes; "DONE" once finished. Little-endian.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/bridge/clip_writer.h"

namespace bridge {

class RawClipWriter : public ClipWriter {
public:
    ~RawClipWriter() override;
    bool open(const std::string& utf8Path, int width, int height, int fps) override;
    bool write(const std::uint8_t* nv12, std::size_t size, std::int64_t time, std::int64_t duration) override;
    bool finish() override;
    void abort() override;

private:
    std::FILE* file_ = nullptr;
    std::size_t frameSize_ = 0;
};

struct RawClip {
    int width = 0, height = 0, fps = 0;
    struct Frame {
        std::int64_t time = 0, duration = 0;
        std::vector<std::uint8_t> nv12;
    };
    std::vector<Frame> frames;
    bool finished = false;
};

// Nothing when the file is missing or not such a clip.
std::optional<RawClip> readRawClip(const std::string& utf8Path);

}  // namespace bridge
