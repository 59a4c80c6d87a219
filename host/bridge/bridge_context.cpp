/*
 * Hands results from worker threads to the platform thread. post queues a task and has the poster
 * schedule a drain, which runs the queued tasks in order; a drain that finds the context gone does
 * nothing, and close stops all of this and returns the backlog. Texture calls take their own
 * mutex, so once detachTextures returns no mark or unregister can still be reaching the engine.
 */
#include "host/bridge/bridge_context.h"

namespace bridge {

void BridgeContext::post(Task task) {
    {
        std::lock_guard lock(queueMutex_);
        if (!closed_) {
            queue_.push_back(std::move(task));
            std::weak_ptr<BridgeContext> self = weak_from_this();
            poster_->post([self] {
                if (auto ctx = self.lock()) ctx->drain();
            });
            return;
        }
    }
    // Runs after the lock is released, so the task may call post or close itself without
    // deadlocking on the mutex.
    task(false);
}

void BridgeContext::drain() {
    for (;;) {
        Task task;
        {
            std::lock_guard lock(queueMutex_);
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task(true);
    }
}

std::vector<BridgeContext::Task> BridgeContext::close() {
    std::lock_guard lock(queueMutex_);
    closed_ = true;
    poster_ = nullptr;
    std::vector<Task> left(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    return left;
}

void BridgeContext::markFrameAvailable(std::int64_t textureId) {
    std::lock_guard lock(texturesMutex_);
    if (textures_) textures_->markFrameAvailable(textureId);
}

void BridgeContext::unregisterTexture(std::int64_t textureId) {
    std::lock_guard lock(texturesMutex_);
    if (textures_) textures_->unregisterTexture(textureId);
}

void BridgeContext::detachTextures() {
    std::lock_guard lock(texturesMutex_);
    textures_ = nullptr;
}

}  // namespace bridge
