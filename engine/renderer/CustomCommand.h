#pragma once

#include <functional>

#include "engine/renderer/RenderCommand.h"

namespace engine {

// Runs a callback at its place in the queue. Pending batches are drawn first, so the callback
// sees every earlier command on screen and may change GL state freely; it should restore what
// it changed through GLStateCache (or use the cache for every change).
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::Custom) {}

    void init(float globalOrder) { _globalOrder = globalOrder; }
    void init(float globalOrder, std::function<void()> callback) {
        _globalOrder = globalOrder;
        func = std::move(callback);
    }
    void execute() const {
        if (func) func();
    }

    std::function<void()> func;
};

}  // namespace engine
