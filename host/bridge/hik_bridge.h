#pragma once
// The video bridge: the channel "quorvelle/hik" through which the application
// logs in to recorders, plays their live and recorded video into textures,
// controls playback, switches the main window to full screen and exports clips.
// Runs its handler and every result on the platform thread; the vendor calls
// that wait on a recorder run on worker threads.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "host/bridge/bridge_context.h"
#include "host/bridge/camera_stream.h"
#include "host/bridge/platform.h"

namespace bridge {

constexpr const char* kHikChannel = "quorvelle/hik";

struct BridgeOptions {
    // How long the shutdown waits for running workers.
    std::chrono::milliseconds shutdownWait{5000};
    ClipWriterFactory clipWriters;
};

class HikBridge {
public:
    HikBridge(const VendorApi& api, engine::TextureRegistry& textures, PlatformPoster& poster,
              BridgeOptions options = {});
    ~HikBridge();
    HikBridge(const HikBridge&) = delete;
    HikBridge& operator=(const HikBridge&) = delete;

    // Starts the SDK and installs the channel handler.
    void init(engine::ChannelRegistry& channels);
    void setMainWindow(MainWindow* window) { mainWindow_ = window; }
    void handleHikCall(const std::string& method, const engine::Map& args, const engine::ReplyFn& reply);
    // Stops every stream and export, waits a bounded time for running workers
    // and shuts the SDK down (unless a worker is still inside it).
    void shutdown();

    // Workers started and not finished.
    int pendingWork() const { return context_->pendingWork.load(); }
    std::size_t textureStreamCount() const { return textureStreams_.size(); }
    std::size_t exportStreamCount() const { return exportStreams_.size(); }

private:
    using StreamPtr = std::shared_ptr<CameraStream>;

    void startLogin(const engine::Map& args, const engine::ReplyFn& reply);
    void startLive(const engine::Map& args, const engine::ReplyFn& reply);
    void startPlayback(const engine::Map& args, const engine::ReplyFn& reply);
    void pause(const engine::Map& args);
    void half(const engine::Map& args);
    engine::Value queryTime(const engine::Map& args);
    void fullscreen(const engine::Map& args);
    void startExport(const engine::Map& args, const engine::ReplyFn& reply);
    int exportPos(const engine::Map& args);
    void stopExport(std::int64_t id);
    void stop(std::int64_t textureId);

    StreamPtr createTextureStream(const engine::Map& args);
    // The open operation returns the play handle (negative: failed, with the error filled in).
    struct Failure {
        std::int32_t number = 0;
        std::string text;
    };
    using OpenFn = std::function<std::int32_t(CameraStream&, Failure&)>;
    void startStream(StreamPtr stream, const std::string& step, const engine::ReplyFn& reply, OpenFn open);
    void finishStreamStart(const StreamPtr& stream, const std::string& step, const Failure& failure,
                           const engine::ReplyFn& reply);
    void releaseTexture(const StreamPtr& stream);
    StreamPtr findTextureStream(const engine::Map& args) const;
    // Starts a detached worker that holds `pendingWork` until it ends.
    void spawn(std::function<void()> work);

    std::shared_ptr<BridgeContext> context_;
    engine::TextureRegistry& textures_;
    BridgeOptions options_;
    engine::MethodChannel* channel_ = nullptr;
    bool running_ = false;

    std::map<std::int64_t, StreamPtr> textureStreams_;
    std::map<std::int64_t, StreamPtr> exportStreams_;
    // Every stream whose texture is registered: starting, running or stopping.
    std::map<std::int64_t, StreamPtr> registered_;
    std::int64_t nextExportId_ = 1;

    MainWindow* mainWindow_ = nullptr;
    bool fullScreen_ = false;
    WindowPlacement saved_;
};

// The SDK's last error on this thread; `fallback` when it gives no text.
void lastVendorError(const VendorApi& api, std::int32_t& number, std::string& text, const char* fallback);

}  // namespace bridge
