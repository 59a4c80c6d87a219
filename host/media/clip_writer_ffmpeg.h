/*
 * Declares the libavcodec and libavformat implementation of ClipWriter. The FFmpeg types are only
 * forward-declared, so includers need no FFmpeg headers. Between a successful open() and finish()
 * or abort(), the writer owns the format context, encoder, stream, frame and packet, and partial_
 * names the reserved temporary file until it is renamed or deleted.
 */
#pragma once
// The Linux clip writer: libx264 through libavcodec, the container through
// libavformat.
#include "host/media/clip_writer.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace media {

class FfmpegClipWriter final : public ClipWriter {
public:
    FfmpegClipWriter() = default;
    ~FfmpegClipWriter() override;
    FfmpegClipWriter(const FfmpegClipWriter&) = delete;
    FfmpegClipWriter& operator=(const FfmpegClipWriter&) = delete;

    bool open(const std::string& path, int width, int height, int fps, int64_t bitRate) override;
    bool writeNv12(const uint8_t* y, int yStride, const uint8_t* uv, int uvStride,
                   int64_t time) override;
    bool finish() override;
    void abort() override;
    int64_t framesWritten() const override { return frames_; }
    const std::string& error() const override { return error_; }

private:
    bool setUp(int64_t bitRate);
    bool drain();
    bool fail(std::string message);
    void release();
    void dropPartial();

    // Set once the temporary name is reserved and cleared by finish() or abort(); writeNv12 and
    // finish refuse to run without it.
    bool writing_ = false;
    std::string path_;
    std::string partial_;
    std::string error_;
    int width_ = 0;
    int height_ = 0;
    int fps_ = 0;
    int64_t frames_ = 0;
    // Time of the last accepted picture in 90 kHz ticks, compared only once frames_ is above zero.
    int64_t lastPts_ = 0;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};

}  // namespace media
