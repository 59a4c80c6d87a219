/*
 * Encodes pictures with libx264 through libavcodec and muxes them with libavformat into a
 * temporary file beside the target, which finish() syncs and renames into place. open() checks its
 * arguments and reserves the temporary name with O_EXCL, and setUp() then builds the container,
 * encoder, stream and a reusable NV12 frame in that order. writeNv12() copies each picture into
 * the frame, converts its 100 ns time to 90 kHz ticks and drains the packets the encoder has
 * ready. Every failure goes through fail(), which frees all FFmpeg objects, unlinks the temporary
 * file and keeps the message, so one error ends the clip.
 */
#include "host/media/clip_writer_ffmpeg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace media {
namespace {

// About three times real time for 1920 × 1088 at 25 pictures per second on
// two busy cores at the clip's bit rate (bench/clip_export_bench.cpp);
// "veryfast" barely keeps up there, and an export shares those cores with
// the player's decoding.
constexpr const char* kPreset = "superfast";
// Encoder and stream times run in 90 kHz ticks: one picture at 25 fps lasts 400,000 × 100 ns = 40
// ms = 3600 ticks.
constexpr AVRational kTimeBase{1, 90000};

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Folder part of a path, used for messages and the directory sync: "clip.mp4" gives ".",
// "/clip.mp4" gives "/", "/a/b.mp4" gives "/a".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Keeps the first eight of sixteen hex digits, which are the high 32 bits of one 64-bit draw from
// a per-thread generator seeded once. A name that is already taken is handled by open() drawing
// again.
std::string randomToken() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(engine()));
    return std::string(text, 8);
}

// Flushes a file or folder to the disk; a rename is only as durable as this.
void syncPath(const std::string& path, int flags) {
    // The path is opened only to fsync it. A path that cannot be opened is skipped without an
    // error.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FfmpegClipWriter::~FfmpegClipWriter() { abort(); }

bool FfmpegClipWriter::open(const std::string& path, int width, int height, int fps,
                            int64_t bitRate) {
    // Drops any clip still in progress, together with its temporary file, so one writer object can
    // be reused for a new clip.
    abort();
    error_.clear();
    frames_ = 0;
    // A path ending in '/' names a folder, and it would leave partialPathFor an empty stem.
    if (path.empty() || path.back() == '/') return fail("No file name for the clip.");
    if (width <= 0 || height <= 0 || width % 2 || height % 2)
        return fail("Unusable picture size " + std::to_string(width) + " x " +
                    std::to_string(height) + ".");
    if (fps <= 0) return fail("Unusable frame rate " + std::to_string(fps) + ".");
    if (bitRate <= 0) return fail("Unusable bit rate " + std::to_string(bitRate) + ".");

    path_ = path;
    width_ = width;
    height_ = height;
    fps_ = fps;

    // Reserve a name of our own beside the target; O_EXCL keeps two clips
    // (or anything else) from sharing it.
    for (int attempt = 0; attempt < 16 && partial_.empty(); ++attempt) {
        // Each of up to 16 attempts draws a new token. EEXIST only means the name is taken; any
        // other errno ends open() at once.
        const std::string candidate = partialPathFor(path, randomToken());
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            // Only an empty file is made here. It keeps the name reserved, and avio_open later
            // reopens the same name for writing.
            partial_ = candidate;
        } else if (errno != EEXIST) {
            return fail("Cannot create the clip in " + folderOf(path) + ": " +
                        std::strerror(errno) + ".");
        }
    }
    if (partial_.empty()) return fail("Cannot find a free temporary name in " + folderOf(path) + ".");
    // From here on, a failure in setUp() goes through fail(), which deletes the reserved file.
    writing_ = true;
    return setUp(bitRate);
}

bool FfmpegClipWriter::setUp(int64_t bitRate) {
    // The container is guessed from the final path, and the partial name keeps its extension, so
    // for example "a.mp4" selects the mp4 muxer.
    const AVOutputFormat* container = av_guess_format(nullptr, path_.c_str(), nullptr);
    if (!container) return fail("No video container is known for the name " + path_ + ".");
    // Only a result of exactly 1 means the container accepts H.264; 0 and negative answers are
    // both refused.
    if (avformat_query_codec(container, AV_CODEC_ID_H264, FF_COMPLIANCE_NORMAL) != 1)
        return fail(std::string("The container ") + container->name + " cannot hold H.264 video.");
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return fail("The H.264 encoder libx264 is not available.");

    int rc = avformat_alloc_output_context2(&format_, container, nullptr, partial_.c_str());
    if (rc < 0) return fail("Cannot set up the clip file: " + avError(rc) + ".");

    encoder_ = avcodec_alloc_context3(codec);
    if (!encoder_) return fail("Out of memory for the encoder.");
    encoder_->width = width_;
    encoder_->height = height_;
    encoder_->pix_fmt = AV_PIX_FMT_NV12;
    encoder_->time_base = kTimeBase;
    encoder_->framerate = AVRational{fps_, 1};
    encoder_->sample_aspect_ratio = AVRational{1, 1};
    encoder_->bit_rate = bitRate;
    // A count of 0 lets libavcodec choose the number of encoding threads.
    encoder_->thread_count = 0;
    // For containers with AVFMT_GLOBALHEADER, the encoder puts its stream headers in extradata,
    // which the stream's parameters must carry.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder_->priv_data, "preset", kPreset, 0);
    av_opt_set(encoder_->priv_data, "profile", "main", 0);
    rc = avcodec_open2(encoder_, codec, nullptr);
    if (rc < 0) return fail("Cannot start the H.264 encoder: " + avError(rc) + ".");

    stream_ = avformat_new_stream(format_, nullptr);
    if (!stream_) return fail("Out of memory for the video stream.");
    // This is copied after avcodec_open2 so that the stream gets the extradata the opened encoder
    // produced.
    rc = avcodec_parameters_from_context(stream_->codecpar, encoder_);
    if (rc < 0) return fail("Cannot describe the video stream: " + avError(rc) + ".");
    // This is only a request, because avformat_write_header may change it; that is why drain()
    // rescales every packet to stream_->time_base.
    stream_->time_base = kTimeBase;
    stream_->avg_frame_rate = encoder_->framerate;

    rc = avio_open(&format_->pb, partial_.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) return fail("Cannot write " + partial_ + ": " + avError(rc) + ".");
    rc = avformat_write_header(format_, nullptr);
    if (rc < 0) return fail("Cannot write the clip's header: " + avError(rc) + ".");

    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return fail("Out of memory for the pictures.");
    frame_->format = AV_PIX_FMT_NV12;
    frame_->width = width_;
    frame_->height = height_;
    // Alignment 0 lets FFmpeg choose it, so linesize may exceed width; the copies below therefore
    // use separate source and frame strides.
    rc = av_frame_get_buffer(frame_, 0);
    if (rc < 0) return fail("Out of memory for the pictures: " + avError(rc) + ".");
    return true;
}

bool FfmpegClipWriter::writeNv12(const uint8_t* y, int yStride, const uint8_t* uv, int uvStride,
                                 int64_t time) {
    if (!writing_) {
        if (error_.empty()) error_ = "No clip is open.";
        return false;
    }
    // In NV12 both planes are width bytes wide (UV rows hold width/2 pairs), so each stride must
    // be at least width.
    if (!y || !uv || yStride < width_ || uvStride < width_)
        return fail("A picture without its planes reached the clip writer.");

    // Converts 100 ns units to 90 kHz ticks: a time of 400,000 (40 ms) gives pts 3600. Two times
    // that round to the same tick count as one slot.
    const int64_t pts = av_rescale_q(time, AVRational{1, 10'000'000}, kTimeBase);
    if (frames_ > 0 && pts <= lastPts_) return true;  // no room for it on the time line

    // The encoder may still reference the previous picture's buffer. In that case the frame gets a
    // fresh buffer, so data still being encoded is not overwritten.
    int rc = av_frame_make_writable(frame_);
    if (rc < 0) return fail("Out of memory for a picture: " + avError(rc) + ".");
    av_image_copy_plane(frame_->data[0], frame_->linesize[0], y, yStride, width_, height_);
    // The UV plane has height/2 rows, each width bytes.
    av_image_copy_plane(frame_->data[1], frame_->linesize[1], uv, uvStride, width_, height_ / 2);
    frame_->pts = pts;
    rc = avcodec_send_frame(encoder_, frame_);
    if (rc < 0) return fail("The encoder refused a picture: " + avError(rc) + ".");
    lastPts_ = pts;
    ++frames_;
    // Packets are written as soon as the encoder yields them, so its output queue stays short.
    return drain();
}

bool FfmpegClipWriter::drain() {
    // The last picture has no successor to end it: it lasts one frame period.
    const int64_t period = av_rescale_q(clipFrameDuration(fps_), AVRational{1, 10'000'000}, kTimeBase);
    for (;;) {
        int rc = avcodec_receive_packet(encoder_, packet_);
        // EAGAIN means the encoder wants more pictures, and EOF only follows the flush in
        // finish(). Both end this round without an error.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return fail("The encoder failed: " + avError(rc) + ".");
        if (packet_->duration <= 0) packet_->duration = period;
        // Converts pts, dts and duration from the encoder's 90 kHz base to whatever base the muxer
        // chose for the stream.
        av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        rc = av_interleaved_write_frame(format_, packet_);
        if (rc < 0) return fail("Cannot write to " + partial_ + ": " + avError(rc) + ".");
    }
}

bool FfmpegClipWriter::finish() {
    if (!writing_) {
        if (error_.empty()) error_ = "No clip is open.";
        return false;
    }
    // An empty clip is refused, and fail() removes its temporary file.
    if (frames_ == 0) return fail("No pictures reached the clip.");
    // A null frame starts the flush. The drain that follows writes the delayed packets until the
    // encoder reports EOF.
    int rc = avcodec_send_frame(encoder_, nullptr);
    if (rc < 0) return fail("The encoder failed at the end: " + avError(rc) + ".");
    if (!drain()) return false;
    rc = av_write_trailer(format_);
    if (rc < 0) return fail("Cannot finish " + partial_ + ": " + avError(rc) + ".");
    // pb->error holds a write error that buffered output noticed earlier. It is checked before
    // closing so it is not lost, and a close error is then reported the same way.
    rc = format_->pb->error;
    if (rc >= 0) rc = avio_closep(&format_->pb);
    if (rc < 0) return fail("Cannot write " + partial_ + ": " + avError(rc) + ".");

    // The data reaches the disk before the rename, and the folder entry is synced after it.
    syncPath(partial_, O_RDONLY);
    if (std::rename(partial_.c_str(), path_.c_str()) != 0)
        return fail("Cannot put the clip at " + path_ + ": " + std::strerror(errno) + ".");
    // Cleared before anything else runs, so a later abort() cannot unlink the clip now sitting at
    // its final path.
    partial_.clear();
    syncPath(folderOf(path_), O_RDONLY | O_DIRECTORY);
    // avio_closep has already nulled pb, so release() only frees the contexts, frame and packet
    // here.
    release();
    writing_ = false;
    return true;
}

void FfmpegClipWriter::abort() {
    release();
    dropPartial();
    writing_ = false;
}

// The message is set after abort(), so error() returns it even though abort() cleared the state.
bool FfmpegClipWriter::fail(std::string message) {
    abort();
    error_ = std::move(message);
    return false;
}

// The output file is closed before the context is freed, and stream_ is owned by format_ and goes
// with it. The av*_free calls take null, so release() can run in any state.
void FfmpegClipWriter::release() {
    if (format_) {
        if (format_->pb) avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
        stream_ = nullptr;
    }
    avcodec_free_context(&encoder_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

// Called only from abort(). It removes the reserved temporary file while one is still held.
void FfmpegClipWriter::dropPartial() {
    if (partial_.empty()) return;
    ::unlink(partial_.c_str());
    partial_.clear();
}

#ifndef _WIN32
// On Windows, the Media Foundation writer provides makeClipWriter instead.
std::unique_ptr<ClipWriter> makeClipWriter() { return std::make_unique<FfmpegClipWriter>(); }
#endif

}  // namespace media
