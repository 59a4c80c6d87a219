/*
 * Runs each queued next-frame callback once and empties the queue; a callback added while these
 * run is kept for the following frame.
 */
#include "engine/engine.h"

namespace engine {

void Engine::frameDrawn() {
    auto callbacks = std::move(frameCallbacks_);
    frameCallbacks_.clear();
    for (auto& fn : callbacks) fn();
}

}  // namespace engine
