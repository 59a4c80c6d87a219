// GCC 12 warns falsely about moving the channel's value variant
// (maybe-uninitialized inside std::variant); the headers are not ours to change.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "engine/method_channel.h"
#pragma GCC diagnostic pop
#endif
#include "host/bridge/hik_bridge.h"

#include <cstdio>
#include <limits>
#include <system_error>
#include <thread>

#include "host/bridge/bridge_args.h"
#include "host/bridge/media_platform.h"

namespace bridge {

using engine::MethodResult;

namespace {

// The error code of the reply is the vendor number as a string; the message comes from
// `errorMessage` given the step, the text and the number.
MethodResult failure(const std::string& step, std::int32_t number, const std::string& text) {
    return MethodResult::error(std::to_string(number), errorMessage(step, text, number));
}

// After the vendor stream is stopped: the writer goes without finalising. An
// unfinished clip lives only in the writer's own temporary file, which that
// drops; whatever was at the chosen path before stays as it was.
void closeExport(CameraStream& s) {
    if (s.writer) s.writer->abort();
    // Resetting after the abort makes any later call on the same stream do nothing.
    s.writer.reset();
}

// Clamps instead of overflowing: the limit is 9223372036854775, so 10^16 seconds gives
// 9223372036854775000 ms; negative values mirror this.
std::int64_t secondsToMs(std::int64_t seconds) {
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
    return seconds > limit ? limit * 1000 : seconds < -limit ? -limit * 1000 : seconds * 1000;
}

}  // namespace

void lastVendorError(const VendorApi& api, std::int32_t& number, std::string& text, const char* fallback) {
    std::int32_t n = 0;
    const char* t = api.NET_DVR_GetErrorMsg(&n);
    number = n;
    // A null or empty SDK message is replaced by `fallback`.
    text = t && *t ? t : fallback;
}

// Every worker copies the shared context, so the API, textures and poster it holds stay reachable
// after the bridge itself is gone.
HikBridge::HikBridge(const VendorApi& api, engine::TextureRegistry& textures, PlatformPoster& poster,
                     BridgeOptions options)
    : context_(std::make_shared<BridgeContext>(api, &textures, &poster, options.clipWriters)),
      textures_(textures),
      options_(std::move(options)) {}

// Does nothing when `init` never ran or `shutdown` already ran, because both leave `running_`
// false.
HikBridge::~HikBridge() { shutdown(); }

void HikBridge::init(engine::ChannelRegistry& channels) {
    const VendorApi& api = context_->api;
    // The SDK and the media platform start, and the connection timings are set, before the handler
    // is installed, so no call can reach an unstarted SDK.
    api.NET_DVR_Init();
    startMediaPlatform();
    api.NET_DVR_SetConnectTime(3000, 1);
    api.NET_DVR_SetReconnect(10000, 1);
    channel_ = &channels.channel(kHikChannel);
    channel_->setHandler([this](const std::string& method, const engine::Map& args, engine::ReplyFn reply) {
        handleHikCall(method, args, reply);
    });
    // Set last: `shutdown` tears down only a bridge that finished `init`.
    running_ = true;
}

// The start methods reply later, from a posted task on the platform thread; the rest reply at
// once. Pause, half and fullscreen report success even when they are ignored for an unknown
// texture or a missing argument.
void HikBridge::handleHikCall(const std::string& method, const engine::Map& args, const engine::ReplyFn& reply) {
    if (method == "login") {
        startLogin(args, reply);
    } else if (method == "play") {
        startLive(args, reply);
    } else if (method == "playback") {
        startPlayback(args, reply);
    } else if (method == "pause") {
        pause(args);
        reply(MethodResult::success());
    } else if (method == "half") {
        half(args);
        reply(MethodResult::success());
    } else if (method == "time") {
        reply(MethodResult::success(queryTime(args)));
    } else if (method == "fullscreen") {
        fullscreen(args);
        reply(MethodResult::success());
    } else if (method == "export") {
        startExport(args, reply);
    } else if (method == "exportPos") {
        reply(MethodResult::success(exportPos(args)));
    } else if (method == "exportStop") {
        stopExport(intArg(args, "id"));
        reply(MethodResult::success());
    } else if (method == "stop") {
        stop(intArg(args, "textureId"));
        reply(MethodResult::success());
    } else if (method == "logout") {
        // Runs directly on the calling thread, not on a worker.
        context_->api.NET_DVR_Logout(int32Arg(args, "userId"));
        reply(MethodResult::success());
    } else {
        reply(MethodResult::notImplemented());
    }
}

void HikBridge::spawn(std::function<void()> work) {
    auto ctx = context_;
    // The count rises before the thread exists, so a shutdown that starts in between still waits
    // for this work.
    ctx->pendingWork.fetch_add(1);
    auto body = [ctx, work = std::move(work)] {
        work();
        ctx->pendingWork.fetch_sub(1);
    };
    try {
        std::thread(body).detach();
    } catch (const std::system_error&) {
        // Run inline, the body still lowers the count it raised.
        body();  // no thread to be had: do the work here rather than not at all
    }
}

void HikBridge::startLogin(const engine::Map& args, const engine::ReplyFn& reply) {
    // The record lives on the heap and is shared with the worker; its password is wiped right
    // after the login call.
    auto record = std::make_shared<HikLoginInfo>();
    fillLogin(*record, args);
    auto ctx = context_;
    // Counted like every other worker, so the shutdown knows when the SDK is free.
    spawn([ctx, record, reply] {
        HikDeviceInfo device{};
        const std::int32_t userId = ctx->api.NET_DVR_Login_V40(record.get(), &device);
        wipe(record->password, sizeof record->password);
        Failure f;
        if (userId < 0) lastVendorError(ctx->api, f.number, f.text, "");
        ctx->post([ctx, userId, f, reply](bool deliver) {
            if (!deliver) {
                // A login that succeeds during shutdown is logged out again, so no session
                // outlives the bridge.
                if (userId >= 0) ctx->api.NET_DVR_Logout(userId);
                return;
            }
            if (userId < 0)
                reply(failure("Login", f.number, f.text));
            else
                reply(MethodResult::success(static_cast<std::int64_t>(userId)));
        });
    });
}

HikBridge::StreamPtr HikBridge::createTextureStream(const engine::Map& args) {
    std::string key = stringArg(args, "streamKey");
    // The key is copied into the stream, and the local copy is wiped at once.
    auto s = std::make_shared<CameraStream>(context_, key);
    wipe(key);
    if (auto h = boolArg(args, "half"); h && *h) s->scale.store(2);
    // The texture exists before the stream opens. Its callback holds the stream, and `registered_`
    // tracks it so that shutdown can unregister it even while it is starting.
    s->textureId = textures_.registerTexture(std::make_shared<engine::PixelBufferTexture>(
        [s](std::size_t, std::size_t) { return s->copyPixelBuffer(); }));
    registered_[s->textureId] = s;
    return s;
}

void HikBridge::startLive(const engine::Map& args, const engine::ReplyFn& reply) {
    auto s = createTextureStream(args);
    HikPreviewInfo record;
    fillPreview(record, int32Arg(args, "channel"), int32Arg(args, "stream"));
    const std::int32_t userId = int32Arg(args, "userId");
    startStream(s, "RealPlay", reply, [record, userId](CameraStream& st, Failure& f) mutable {
        const VendorApi& api = st.context->api;
        // The stream is the callback's user pointer; the worker's capture of the stream pointer
        // keeps it alive during the open.
        const std::int32_t handle = api.NET_DVR_RealPlay_V40(userId, &record, onStreamData, &st);
        if (handle < 0) lastVendorError(api, f.number, f.text, "?");
        return handle;
    });
}

void HikBridge::startPlayback(const engine::Map& args, const engine::ReplyFn& reply) {
    auto s = createTextureStream(args);
    s->isPlayback = true;
    HikPlaybackCond record;
    fillPlayback(record, int32Arg(args, "channel"), timeArg(args, "start"), timeArg(args, "end"),
                 intArg(args, "stream") == 1);
    // After a successful start, the fast command is sent `fastSteps` times.
    s->fastSteps = fastStepsFor(int32Arg(args, "speed"));
    const std::int32_t userId = int32Arg(args, "userId");
    startStream(s, "Playback", reply, [record, userId](CameraStream& st, Failure& f) mutable {
        const VendorApi& api = st.context->api;
        const std::int32_t handle = api.NET_DVR_PlayBackByTime_V40(userId, &record);
        if (handle >= 0 && api.NET_DVR_SetPlayDataCallBack_V40(handle, onStreamData, &st) &&
            api.NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_START, nullptr, 0, nullptr, nullptr)) {
            for (int i = 0; i < st.fastSteps; ++i)
                api.NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_FAST, nullptr, 0, nullptr, nullptr);
            return handle;
        }
        // The error is read before the stop call, so the stop cannot replace it.
        lastVendorError(api, f.number, f.text, "?");
        if (handle >= 0) api.NET_DVR_StopPlayBack(handle);
        // Any failure after the playback opened is reported as -1, so the caller treats the whole
        // open as failed.
        return -1;
    });
}

void HikBridge::startStream(StreamPtr stream, const std::string& step, const engine::ReplyFn& reply, OpenFn open) {
    auto ctx = context_;
    spawn([this, ctx, stream, step, reply, open] {
        Failure f;
        const std::int32_t handle = open(*stream, f);
        // Stored before the post, so `finishStreamStart` and later stops see the handle.
        stream->playHandle.store(handle);
        ctx->post([this, ctx, stream, step, f, reply, handle](bool deliver) {
            if (deliver) {
                finishStreamStart(stream, step, f, reply);
                return;
            }
            // Shutting down: nobody will show this stream.
            if (handle >= 0) stopStream(*stream);
            // During shutdown, `registered_` was already cleared, so only the context's
            // registration is dropped here.
            ctx->unregisterTexture(stream->textureId);
        });
    });
}

void HikBridge::finishStreamStart(const StreamPtr& stream, const std::string& step, const Failure& f,
                                  const engine::ReplyFn& reply) {
    if (stream->playHandle.load() < 0) {
        reply(failure(step, f.number, f.text));
        releaseTexture(stream);
        return;
    }
    // From here on, pause, half, time and stop can find the stream.
    textureStreams_[stream->textureId] = stream;
    reply(MethodResult::success(stream->textureId));
}

void HikBridge::releaseTexture(const StreamPtr& stream) {
    registered_.erase(stream->textureId);
    context_->unregisterTexture(stream->textureId);
}

HikBridge::StreamPtr HikBridge::findTextureStream(const engine::Map& args) const {
    // Only streams that finished starting are found; a stream still opening is not.
    auto it = textureStreams_.find(intArg(args, "textureId"));
    return it == textureStreams_.end() ? nullptr : it->second;
}

void HikBridge::pause(const engine::Map& args) {
    auto s = findTextureStream(args);
    const auto paused = boolArg(args, "paused");
    // Acts only on playback streams, and only when "paused" was given.
    if (!s || !s->isPlayback || !paused) return;
    const VendorApi& api = context_->api;
    api.NET_DVR_PlayBackControl_V40(s->playHandle.load(), *paused ? HIK_PLAY_PAUSE : HIK_PLAY_RESUME, nullptr, 0,
                                    nullptr, nullptr);
    const std::int32_t port = s->port.load();
    // A negative port is skipped; otherwise the decoder port is paused or resumed along with the
    // vendor playback.
    if (port >= 0) api.PlayM4_Pause(port, *paused ? 1 : 0);
}

void HikBridge::half(const engine::Map& args) {
    auto s = findTextureStream(args);
    const auto on = boolArg(args, "half");
    if (s && on) s->scale.store(*on ? 2 : 1);
}

engine::Value HikBridge::queryTime(const engine::Map& args) {
    auto s = findTextureStream(args);
    if (!s) return {};
    const std::int32_t port = s->port.load();
    HikPlayTime t{};
    // Returns null when there is no stream, no port, a failed query or a zero year.
    if (port < 0 || !context_->api.PlayM4_GetSystemTime(port, &t) || t.year == 0) return {};
    // Each field goes through int32 first, so 4294967295 would come out as -1.
    auto v = [](std::uint32_t n) { return engine::Value(static_cast<std::int64_t>(static_cast<std::int32_t>(n))); };
    return engine::List{v(t.year), v(t.month), v(t.day), v(t.hour), v(t.minute), v(t.second)};
}

void HikBridge::fullscreen(const engine::Map& args) {
    const auto on = boolArg(args, "on");
    // Ignores a repeated request, so the saved placement is taken only on entering full screen and
    // is never overwritten with the full-screen rectangle.
    if (!on || !mainWindow_ || *on == fullScreen_) return;
    if (*on) {
        saved_ = mainWindow_->placement();
        mainWindow_->coverMonitor();
    } else {
        mainWindow_->restore(saved_);
    }
    fullScreen_ = *on;
}

void HikBridge::startExport(const engine::Map& args, const engine::ReplyFn& reply) {
    std::string key = stringArg(args, "streamKey");
    auto s = std::make_shared<CameraStream>(context_, key);
    wipe(key);
    s->isExport = true;
    s->isPlayback = true;
    s->path = stringArg(args, "path");
    HikPlaybackCond record;
    fillPlayback(record, int32Arg(args, "channel"), timeArg(args, "start"), timeArg(args, "end"), false);
    // Seconds are clamped by `secondsToMs` rather than overflowing.
    s->durationMs = secondsToMs(intArg(args, "seconds"));
    const std::int32_t userId = int32Arg(args, "userId");
    auto ctx = context_;
    spawn([this, ctx, s, record, userId, reply]() mutable {
        const VendorApi& api = ctx->api;
        Failure f;
        const std::int32_t handle = api.NET_DVR_PlayBackByTime_V40(userId, &record);
        const bool ok = handle >= 0 && api.NET_DVR_SetPlayDataCallBack_V40(handle, onStreamData, s.get()) &&
                        api.NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_START, nullptr, 0, nullptr, nullptr);
        if (ok) {
            // An export always sends the fast command twice, whatever the speed.
            for (int i = 0; i < 2; ++i)
                api.NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_FAST, nullptr, 0, nullptr, nullptr);
        } else {
            lastVendorError(api, f.number, f.text, "?");
            if (handle >= 0) api.NET_DVR_StopPlayBack(handle);
        }
        s->playHandle.store(handle);
        ctx->post([this, s, ok, f, reply](bool deliver) {
            if (!deliver) {
                // An export that opened during shutdown is stopped and its writer aborted, since
                // no id will ever reach the caller.
                if (ok) {
                    stopStream(*s);
                    closeExport(*s);
                }
                return;
            }
            if (!ok) {
                reply(failure("Export", f.number, f.text));
                return;
            }
            // Ids are handed out on the platform thread, starting at 1.
            const std::int64_t id = nextExportId_++;
            exportStreams_[id] = s;
            reply(MethodResult::success(id));
        });
    });
}

int HikBridge::exportPos(const engine::Map& args) {
    auto it = exportStreams_.find(intArg(args, "id"));
    // Returns -1 for an unknown id.
    return it == exportStreams_.end() ? -1 : it->second->progress.load();
}

void HikBridge::stopExport(std::int64_t id) {
    auto it = exportStreams_.find(id);
    if (it == exportStreams_.end()) return;
    StreamPtr s = it->second;
    // Removed at once, so a repeated stop or position query finds nothing; the vendor stop and the
    // writer abort run on a worker.
    exportStreams_.erase(it);
    spawn([s] {
        stopStream(*s);
        closeExport(*s);
    });
}

void HikBridge::stop(std::int64_t textureId) {
    auto it = textureStreams_.find(textureId);
    if (it == textureStreams_.end()) return;
    StreamPtr s = it->second;
    // The texture stays in `registered_` until the worker has stopped the vendor stream; it is
    // released afterwards on the platform thread.
    textureStreams_.erase(it);
    auto ctx = context_;
    spawn([this, ctx, s] {
        stopStream(*s);
        ctx->post([this, ctx, s](bool deliver) {
            if (deliver)
                releaseTexture(s);
            else
                ctx->unregisterTexture(s->textureId);
        });
    });
}

void HikBridge::shutdown() {
    if (!running_) return;
    running_ = false;
    // From here on a worker's result is dropped where it arises.
    for (auto& task : context_->close()) task(false);

    for (auto& [id, s] : textureStreams_) {
        // Running streams are stopped synchronously, on this thread.
        stopStream(*s);
        registered_.erase(id);
        context_->unregisterTexture(id);
    }
    std::vector<std::int64_t> exports;
    // The ids are collected first because `stopExport` erases from the map that is being walked.
    for (const auto& [id, s] : exportStreams_) exports.push_back(id);
    for (std::int64_t id : exports) stopExport(id);
    textureStreams_.clear();
    // Streams still starting or stopping: their workers finish them; their
    // textures go now, while the engine is still there.
    for (const auto& [id, s] : registered_) context_->unregisterTexture(id);
    registered_.clear();

    // Polls every 10 ms until no worker is left or the wait from the options (5000 ms by default)
    // runs out.
    const auto deadline = std::chrono::steady_clock::now() + options_.shutdownWait;
    while (context_->pendingWork.load() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    if (channel_) channel_->setHandler(nullptr);
    channel_ = nullptr;
    // Textures are detached only after the wait, so late workers find no engine to touch.
    context_->detachTextures();
    const int late = context_->pendingWork.load();
    if (late == 0) {
        context_->api.NET_DVR_Cleanup();
        stopMediaPlatform();
    } else {
        // A late worker may still be inside the SDK or a clip writer: shutting
        // them down under it would pull the ground from under it.
        std::fprintf(stderr, "video bridge: %d worker(s) still running; the recorder SDK is left up\n", late);
    }
}

}  // namespace bridge
