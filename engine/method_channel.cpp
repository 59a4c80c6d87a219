/*
 * Builds results, swaps a channel's handler under its lock, and delivers calls whose reply can run
 * at most once, with "not implemented" when no handler is set. It also creates channels by name on
 * first use. Handlers are held through a shared pointer, so a call keeps its handler alive even if
 * setHandler replaces it during the call.
 */
#include "engine/method_channel.h"

#include <atomic>

namespace engine {

MethodResult MethodResult::error(std::string code, std::string message) {
    MethodResult r(Kind::Error, Value());
    r.code_ = std::move(code);
    r.message_ = std::move(message);
    return r;
}

void MethodChannel::setHandler(MethodHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = handler ? std::make_shared<MethodHandler>(std::move(handler)) : nullptr;
}

bool MethodChannel::hasHandler() const {
    std::lock_guard lock(mutex_);
    return handler_ != nullptr;
}

void MethodChannel::invokeMethod(const std::string& method, const Map& args, ReplyFn reply) const {
    std::shared_ptr<MethodHandler> handler;
    {
        std::lock_guard lock(mutex_);
        // The handler is copied under the lock and called after the lock is released, so a handler
        // may call setHandler or invoke again without deadlock.
        handler = handler_;
    }
    // Guard the "exactly once" promise against handlers that reply twice.
    auto done = std::make_shared<std::atomic_bool>(false);
    ReplyFn once = [done, reply = std::move(reply)](const MethodResult& r) {
        // exchange returns the previous flag, so only the first reply gets through and later ones
        // are dropped.
        if (done->exchange(true)) return;
        if (reply) reply(r);
    };
    if (!handler) {
        once(MethodResult::notImplemented());
        return;
    }
    (*handler)(method, args, once);
}

MethodChannel& ChannelRegistry::channel(const std::string& name) {
    std::lock_guard lock(mutex_);
    // The first lookup of a name inserts an empty slot, which is then filled; references stay
    // valid because each channel lives on the heap behind its own pointer.
    auto& slot = channels_[name];
    if (!slot) slot = std::make_unique<MethodChannel>(name);
    return *slot;
}

}  // namespace engine
