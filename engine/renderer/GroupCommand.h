#pragma once

#include "engine/renderer/RenderCommand.h"

namespace engine {

class Renderer;

// A place in the queue that stands for a whole queue of its own: render targets put their
// commands into it (Renderer::pushGroup(getRenderQueueId()) … popGroup()), so they are sorted
// among themselves and drawn together where the group sits.
class GroupCommand : public RenderCommand {
public:
    GroupCommand() : RenderCommand(Type::Group) {}

    // Allocates the command's queue on first use; the id stays valid for the renderer's life.
    void init(Renderer* renderer, float globalOrder);
    int getRenderQueueId() const { return _renderQueueId; }

private:
    int _renderQueueId = -1;
};

}  // namespace engine
