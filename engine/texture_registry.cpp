/*
 * Keeps textures under increasing ids, each with an optional frame listener, all guarded by one
 * mutex. markFrameAvailable and unregisterTexture run their callbacks after releasing the lock,
 * while withPixels calls its function with the lock held, so that function must not call back into
 * the registry.
 */
#include "engine/texture_registry.h"

namespace engine {

std::int64_t TextureRegistry::registerTexture(std::shared_ptr<PixelBufferTexture> texture) {
    std::lock_guard lock(mutex_);
    // Ids only ever increase and are not reused after unregistering.
    const auto id = next_++;
    textures_[id] = Entry{std::move(texture), nullptr};
    return id;
}

bool TextureRegistry::markFrameAvailable(std::int64_t id) {
    std::shared_ptr<FrameListener> listener;
    {
        std::lock_guard lock(mutex_);
        auto it = textures_.find(id);
        if (it == textures_.end()) return false;
        // The listener is copied out as a shared pointer so it can run outside the lock even if
        // setFrameListener replaces it meanwhile.
        listener = it->second.listener;
    }
    if (listener && *listener) (*listener)();
    return true;
}

void TextureRegistry::unregisterTexture(std::int64_t id, std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        textures_.erase(id);
    }
    if (done) done();
}

bool TextureRegistry::isRegistered(std::int64_t id) const {
    std::lock_guard lock(mutex_);
    return textures_.count(id) != 0;
}

bool TextureRegistry::withPixels(std::int64_t id, std::size_t w, std::size_t h,
                                 const std::function<void(const PixelBuffer&)>& use) const {
    std::lock_guard lock(mutex_);
    auto it = textures_.find(id);
    if (it == textures_.end() || !it->second.texture) return false;
    const PixelBuffer buf = it->second.texture->copy(w, h);
    // A copy with null data or zero width or height reports false, and use is not called.
    if (!buf.rgba || buf.width == 0 || buf.height == 0) return false;
    use(buf);
    return true;
}

void TextureRegistry::setFrameListener(std::int64_t id, FrameListener listener) {
    std::lock_guard lock(mutex_);
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // An empty listener clears the slot; an unknown id is ignored.
    it->second.listener = listener ? std::make_shared<FrameListener>(std::move(listener)) : nullptr;
}

}  // namespace engine
