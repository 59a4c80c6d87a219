/*
 * Carries one vendor stream through the player to the screen or to a clip file. The vendor's data
 * callback opens a player port on the header and feeds later data into it. The port is recorded in
 * gPortStreams so the decode callback, which gets only the port, can find its stream. Decoded
 * pictures go either to the export writer or, as RGBA, to the engine through three buffers, and
 * stopStream tears the port down.
 */
#include "host/bridge/camera_stream.h"

#include <array>
#include <chrono>
#include <thread>

#include "host/bridge/frame_convert.h"

namespace bridge {

namespace {

// Written by the data callbacks and the stopping workers, read by the decode callbacks.
std::array<std::atomic<CameraStream*>, kPortTableSize> gPortStreams{};

bool inTable(std::int32_t port) { return port >= 0 && port < kPortTableSize; }

void setPortStream(std::int32_t port, CameraStream* s) {
    if (inTable(port)) gPortStreams[static_cast<std::size_t>(port)].store(s);
}

// Gives a port back after a failed set-up.
void releasePort(const VendorApi& api, std::int32_t port) {
    api.PlayM4_CloseStream(port);
    setPortStream(port, nullptr);
    api.PlayM4_FreePort(port);
}

void openHeader(CameraStream& s, std::uint8_t* bytes, std::uint32_t length) {
    if (s.port.load() >= 0) return;
    const VendorApi& api = s.context->api;
    std::int32_t port = -1;
    if (!api.PlayM4_GetPort(&port)) return;
    if (!inTable(port)) {
        // The decode callback could never find this stream: give the port back.
        api.PlayM4_FreePort(port);
        return;
    }
    // Registered before playing starts, so the first decoded picture already finds its stream;
    // each later failure undoes this in releasePort.
    setPortStream(port, &s);
    const bool fileMode = s.isPlayback && !s.isExport;
    if (!api.PlayM4_SetStreamOpenMode(port, fileMode ? HIK_STREAM_FILE : HIK_STREAM_REALTIME) ||
        !api.PlayM4_OpenStream(port, bytes, length, 0x200000)) {
        releasePort(api, port);
        return;
    }
    if (!s.streamKey.empty()) {
        if (!api.PlayM4_SetSecretKey(port, HIK_KEY_AES, s.streamKey.data(), static_cast<std::int32_t>(kKeyReadLength))) {
            releasePort(api, port);
            return;
        }
    }
    if (!api.PlayM4_SetDecCallBackMend(port, onDecodedFrame, nullptr) || !api.PlayM4_Play(port, nullptr)) {
        releasePort(api, port);
        return;
    }
    s.streamKey.clear();  // the player has it; a later header is ignored
    for (int i = 0; i < s.fastSteps; ++i) api.PlayM4_Fast(port);
    // Stored last, so onStreamData feeds no data into the port until it is fully set up.
    s.port.store(port);
}

}  // namespace

CameraStream* portStream(std::int32_t port) {
    return inTable(port) ? gPortStreams[static_cast<std::size_t>(port)].load() : nullptr;
}

engine::PixelBuffer CameraStream::copyPixelBuffer() {
    std::lock_guard lock(frameMutex_);
    // The decode thread fills back, publishBack swaps it into front, and only here does front
    // become shown. The buffer handed out therefore stays untouched until the next copy; if two
    // pictures arrive between copies, the older one is dropped.
    if (fresh_) {
        std::swap(shown_, front_);
        fresh_ = false;
    }
    if (shown_.rgba.empty()) return {};
    return {shown_.rgba.data(), shown_.width, shown_.height};
}

void CameraStream::publishBack() {
    std::lock_guard lock(frameMutex_);
    std::swap(front_, back_);
    fresh_ = true;
}

void HIK_CALL onStreamData(std::int32_t, std::uint32_t dataType, std::uint8_t* bytes, std::uint32_t length,
                           void* user) {
    auto* s = static_cast<CameraStream*>(user);
    if (!s) return;
    if (dataType == HIK_DATA_HEADER) {
        openHeader(*s, bytes, length);
        return;
    }
    if (length == 0 || s->port.load() < 0) return;
    const VendorApi& api = s->context->api;
    if (api.PlayM4_InputData(s->port.load(), bytes, length)) return;
    // A live view drops what the player cannot take; recorded data waits for room.
    if (!s->isPlayback) return;
    // Retries every 10 ms, blocking this callback, until the player takes the data or stopStream
    // sets stopping.
    while (!s->stopping.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (api.PlayM4_InputData(s->port.load(), bytes, length)) return;
    }
}

void HIK_CALL onDecodedFrame(std::int32_t port, char* bytes, std::int32_t size, HikFrameInfo* info, void*,
                             std::int32_t) {
    if (!inTable(port) || !info || !bytes || info->type != HIK_FRAME_YV12) return;
    CameraStream* s = portStream(port);
    const int w = info->width, h = info->height;
    // A YV12 picture needs w*h luma bytes plus two quarter-size chroma planes, w*h*3/2 in all, so
    // 1920 by 1080 needs 3110400; the product is taken in 64 bits.
    if (!s || w < 1 || h < 1 || size < static_cast<std::int64_t>(w) * h * 3 / 2) return;
    const auto* yv12 = reinterpret_cast<const std::uint8_t*>(bytes);
    if (s->isExport) {
        writeExportFrame(*s, yv12, w, h, *info);
        return;
    }
    Picture& back = s->backPicture();
    convertYv12ToRgba(yv12, w, h, s->scale.load(), back.rgba, back.width, back.height);
    s->publishBack();
    s->context->markFrameAvailable(s->textureId);
}

void stopStream(CameraStream& s) {
    // Set first, so a data callback waiting in the playback retry loop gives up.
    s.stopping.store(true);
    const VendorApi& api = s.context->api;
    if (s.isPlayback)
        api.NET_DVR_StopPlayBack(s.playHandle.load());
    else
        api.NET_DVR_StopRealPlay(s.playHandle.load());
    // The exchange hands the port to one caller only, so two stops cannot close it twice, and the
    // data callback stops feeding it at once.
    const std::int32_t port = s.port.exchange(-1);
    if (port < 0) return;
    api.PlayM4_Stop(port);
    api.PlayM4_CloseStream(port);
    setPortStream(port, nullptr);
    api.PlayM4_FreePort(port);
}

int writeExportFrame(CameraStream& s, const std::uint8_t* yv12, int w, int h, const HikFrameInfo& info) {
    const int progress = s.progress.load();
    // 100 means finished and -1 means failed, and either way later pictures are ignored. A frame
    // rate outside 1 to 60 is taken as 15.
    if (progress >= 100 || progress < 0) return progress;
    const int fps = info.frameRate >= 1 && info.frameRate <= 60 ? info.frameRate : 15;
    const int H = media::clipFrameHeight(h);
    // The writer is made on the first picture, when the picture size is known.
    if (!s.writer) {
        s.writer = s.context->clipWriters ? s.context->clipWriters() : nullptr;
        if (!s.writer || !s.writer->open(s.path, w, H, fps, media::clipBitRate(w, H, fps))) {
            s.progress.store(-1);
            return -1;
        }
    }
    if (s.firstStampMs < 0) s.firstStampMs = info.stamp;
    const std::int64_t elapsed = static_cast<std::int64_t>(info.stamp) - s.firstStampMs;
    if (elapsed >= s.durationMs) {
        const int done = s.writer->finish() ? 100 : -1;
        s.progress.store(done);
        return done;
    }
    // A picture stamped before the first would get a negative time and progress.
    if (elapsed < 0) return progress;
    convertYv12ToNv12(yv12, w, h, s.nv12);
    const std::uint8_t* luma = s.nv12.data();
    // NV12 sits in one buffer, with luma at stride w and the interleaved chroma starting w*H bytes
    // in; the frame time is elapsed times 10000.
    if (!s.writer->writeNv12(luma, w, luma + static_cast<std::size_t>(w) * H, w, elapsed * 10000)) {
        s.progress.store(-1);
        return -1;
    }
    // Capped at 99 so that 100 comes only from a finished file; 30000 of 60000 ms gives 50.
    const int now = static_cast<int>(std::min<std::int64_t>(elapsed * 100 / s.durationMs, 99));
    s.progress.store(now);
    return now;
}

}  // namespace bridge
