#pragma once
// One live view, recorded playback or export, and what the vendor's, the
// player's and the engine's threads do with it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/texture_registry.h"
#include "host/bridge/bridge_context.h"
#include "host/bridge/secret.h"
#include "recorder/hik_api.h"

namespace bridge {

// The player reads this many bytes of a stream key.
constexpr std::size_t kKeyReadLength = 128;

struct Picture {
    std::vector<std::uint8_t> rgba;
    std::size_t width = 0, height = 0;
};

class CameraStream {
public:
    CameraStream(std::shared_ptr<BridgeContext> context, const std::string& key)
        : context(std::move(context)), streamKey(key, kKeyReadLength) {}
    CameraStream(const CameraStream&) = delete;
    CameraStream& operator=(const CameraStream&) = delete;

    const std::shared_ptr<BridgeContext> context;
    std::int64_t textureId = -1;
    // Written on workers and the vendor's threads, read on others.
    std::atomic<std::int32_t> playHandle{-1};
    std::atomic<std::int32_t> port{-1};
    bool isPlayback = false;
    bool isExport = false;
    std::atomic<bool> stopping{false};
    PaddedSecret streamKey;  // wiped once the player has it
    std::atomic<int> scale{1};
    int fastSteps = 0;

    // Export (decode thread until the stream is stopped, then the stopping worker).
    std::string path;  // UTF-8
    std::unique_ptr<media::ClipWriter> writer;
    std::vector<std::uint8_t> nv12;
    std::int64_t firstStampMs = -1;
    std::int64_t durationMs = 0;
    std::atomic<int> progress{0};

    // Engine thread: the newest picture, or an empty buffer before the first.
    // The engine reads one texture at a time and keeps the buffer only until
    // its next copy, so the picture handed out stays untouched until then.
    engine::PixelBuffer copyPixelBuffer();
    // Decode thread: the picture to fill, then publish it.
    Picture& backPicture() { return back_; }
    void publishBack();

private:
    std::mutex frameMutex_;
    Picture front_, back_, shown_;
    bool fresh_ = false;
};

// The vendor's data callback (user data: the stream) and the player's decode callback.
void HIK_CALL onStreamData(std::int32_t handle, std::uint32_t dataType, std::uint8_t* bytes, std::uint32_t length,
                           void* user);
void HIK_CALL onDecodedFrame(std::int32_t port, char* bytes, std::int32_t size, HikFrameInfo* info, void* user,
                             std::int32_t reserved);

// Stops the vendor stream and closes the player port; any thread.
void stopStream(CameraStream& stream);

// Player ports 0 to 499 and their streams.
constexpr int kPortTableSize = 500;
CameraStream* portStream(std::int32_t port);

// Export pictures: writes one to the stream's clip and returns the progress.
int writeExportFrame(CameraStream& stream, const std::uint8_t* yv12, int w, int h, const HikFrameInfo& info);

}  // namespace bridge
