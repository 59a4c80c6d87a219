#pragma once
// External pixel-buffer textures: the host registers a texture that hands out
// its latest RGBA picture, marks frames available from any thread, and the
// application's texture views draw the picture by id.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace engine {

struct PixelBuffer {
    const std::uint8_t* rgba = nullptr;  // width * height * 4 bytes, row after row
    std::size_t width = 0;
    std::size_t height = 0;
};

class PixelBufferTexture {
public:
    // Called on the UI thread while drawing; the buffer must stay valid until
    // the call returns. Returning an empty buffer means "nothing to show yet".
    using CopyFn = std::function<PixelBuffer(std::size_t wantedWidth, std::size_t wantedHeight)>;
    explicit PixelBufferTexture(CopyFn copy) : copy_(std::move(copy)) {}
    PixelBuffer copy(std::size_t w, std::size_t h) const { return copy_ ? copy_(w, h) : PixelBuffer{}; }

private:
    CopyFn copy_;
};

class TextureRegistry {
public:
    using FrameListener = std::function<void()>;

    std::int64_t registerTexture(std::shared_ptr<PixelBufferTexture> texture);
    // Safe from any thread. False when the id is not (or no longer) registered.
    bool markFrameAvailable(std::int64_t id);
    // After this returns no copy of that texture runs or will run; then `done` is called.
    void unregisterTexture(std::int64_t id, std::function<void()> done = {});
    bool isRegistered(std::int64_t id) const;

    // Runs `use` with the texture's current picture while holding the registry,
    // so an unregister cannot free the picture under the reader.
    bool withPixels(std::int64_t id, std::size_t w, std::size_t h,
                    const std::function<void(const PixelBuffer&)>& use) const;

    // One listener per id (the view that shows it); called on the marking thread.
    void setFrameListener(std::int64_t id, FrameListener listener);

private:
    struct Entry {
        std::shared_ptr<PixelBufferTexture> texture;
        std::shared_ptr<FrameListener> listener;
    };
    mutable std::recursive_mutex mutex_;
    std::map<std::int64_t, Entry> textures_;
    std::int64_t next_ = 1;
};

}  // namespace engine
