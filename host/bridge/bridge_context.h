#pragma once
// What the bridge's threads share: the vendor functions, the count of running
// workers, the queue of results for the platform thread and the engine's
// textures. Workers, streams and posted results hold it by shared pointer, so
// a worker that outlives the bridge still finds it.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/texture_registry.h"
#include "host/bridge/platform.h"
#include "host/bridge/vendor_api.h"
#include "host/media/clip_writer.h"

namespace bridge {

// Makes the writer of one exported clip.
using ClipWriterFactory = std::function<std::unique_ptr<media::ClipWriter>()>;

class BridgeContext : public std::enable_shared_from_this<BridgeContext> {
public:
    // A result for the platform thread. deliver false: the bridge is shutting
    // down and the task only releases what it holds (no reply, no engine).
    using Task = std::function<void(bool deliver)>;

    BridgeContext(const VendorApi& api, engine::TextureRegistry* textures, PlatformPoster* poster,
                  ClipWriterFactory clipWriters)
        : api(api), clipWriters(std::move(clipWriters)), poster_(poster), textures_(textures) {}

    const VendorApi api;
    const ClipWriterFactory clipWriters;
    std::atomic<int> pendingWork{0};

    // Queues the task for the platform thread; once closed, runs task(false) here instead.
    void post(Task task);
    // Platform thread: runs the queued tasks.
    void drain();
    // Refuses further posts; returns what was still queued.
    std::vector<Task> close();

    void markFrameAvailable(std::int64_t textureId);
    void unregisterTexture(std::int64_t textureId);
    // After this the engine is never touched again.
    void detachTextures();

private:
    std::mutex queueMutex_;
    std::deque<Task> queue_;
    bool closed_ = false;
    PlatformPoster* poster_;

    std::mutex texturesMutex_;
    engine::TextureRegistry* textures_;
};

}  // namespace bridge
