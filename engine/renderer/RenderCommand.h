#pragma once

#include <cstdint>

namespace engine {

// One entry of the renderer's per-frame queue. Drawing nodes take their commands from the
// renderer's frame storage (Renderer::allocate…Command, addQuads, addTriangles), fill them in
// draw() and queue them; the renderer reuses that storage once the queue has run. A command
// owned elsewhere (a render target's group and markers) is only referenced and must live,
// unchanged, until the queue has run.
class RenderCommand {
public:
    enum class Type { Unknown, Quad, Triangles, Custom, Group, Scissor };

    virtual ~RenderCommand() = default;

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }
    void setGlobalOrder(float z) { _globalOrder = z; }

protected:
    explicit RenderCommand(Type type) : _type(type) {}
    RenderCommand(const RenderCommand&) = default;
    RenderCommand& operator=(const RenderCommand&) = default;

    Type _type;
    float _globalOrder = 0.0f;
};

}  // namespace engine
