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
    GroupCommand(const GroupCommand&) = delete;
    GroupCommand& operator=(const GroupCommand&) = delete;

    // Allocates the command's queue from `renderer` on first use (again when the renderer
    // changes); the queue goes back to the renderer with the command.
    void init(Renderer* renderer, float globalOrder);
    int getRenderQueueId() const { return _renderQueueId; }
    // Gives the queue back now (the destructor does it too). The renderer must still exist.
    void releaseQueue();
    ~GroupCommand() override;

private:
    Renderer* _renderer = nullptr;
    int _renderQueueId = -1;
};

}  // namespace engine
