#pragma once

#include "engine/base/Rect.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

// Turns clipping on or off at its place in the queue. A push clips to `pixels` (framebuffer
// pixels, lower-left origin) intersected with the clip already active; a pop restores the
// clip that was active before the matching push. Pushes and pops must pair up within a frame.
class ScissorCommand : public RenderCommand {
public:
    ScissorCommand() : RenderCommand(Type::Scissor) {}

    void initPush(float globalOrder, const Rect& pixels) {
        _globalOrder = globalOrder;
        _push = true;
        _rect = pixels;
    }
    void initPop(float globalOrder) {
        _globalOrder = globalOrder;
        _push = false;
    }
    bool isPush() const { return _push; }
    const Rect& getRect() const { return _rect; }

private:
    bool _push = true;
    Rect _rect;
};

}  // namespace engine
