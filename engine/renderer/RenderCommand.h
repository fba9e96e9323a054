#pragma once

#include <cstdint>

namespace engine {

// One entry of the renderer's per-frame queue. Nodes own their commands (usually as members),
// fill them in draw() and hand them to Renderer::addCommand; the renderer only keeps pointers
// until render() has run, so a command must outlive the frame it was queued in.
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
