#pragma once
// What the host hands the application module: start arguments, channels,
// textures, plug-ins, and the first-frame signal the host waits for.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/method_channel.h"
#include "engine/plugins.h"
#include "engine/texture_registry.h"

namespace engine {

class Engine {
public:
    std::vector<std::string> startArguments;

    ChannelRegistry& channels() { return channels_; }
    TextureRegistry& textures() { return textures_; }

    void registerPlugin(const std::string& name, void* plugin) { plugins_[name] = plugin; }
    template <class T>
    T* plugin() const {
        auto it = plugins_.find(T::kName);
        return it == plugins_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // The host asks to be told once the next frame has been drawn.
    void addNextFrameCallback(std::function<void()> fn) { frameCallbacks_.push_back(std::move(fn)); }
    // Called by whoever draws, after a frame is on screen (or in the backing store).
    void frameDrawn();

private:
    ChannelRegistry channels_;
    TextureRegistry textures_;
    std::map<std::string, void*> plugins_;
    std::vector<std::function<void()>> frameCallbacks_;
};

}  // namespace engine
