#pragma once

#include <cstdint>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLProgramState.h"

namespace engine {

class Renderer;

// One mesh of a 3D model at its place in the queue: indexed triangles from buffers the owner
// keeps (position 3, normal 3, texture coordinate 2, colour 4 floats per vertex), drawn with
// the depth test on and writing depth, then the depth test off again.
//
// Like every custom command it draws what is pending first, so the 2D geometry queued before
// it is already on screen underneath, and 2D geometry queued after it is drawn over it (the
// batches never test depth). Meshes test depth against each other within a frame; the frame
// starts with a cleared depth buffer. Where the framebuffer has no depth buffer, the mesh
// draws through the renderer's MeshDepthTarget.
//
// The program reads a_position, a_normal, a_texCoord and a_color, the standard matrices,
// u_color (premultiplied node colour) and u_textured (1 when unit 0 holds a texture).
class MeshCommand : public CustomCommand {
public:
    struct Geometry {
        uint32_t vertexBuffer = 0;
        uint32_t indexBuffer = 0;
        int indexCount = 0;
        int vertexCount = 0;
    };

    MeshCommand();
    MeshCommand(const MeshCommand&) = delete;
    MeshCommand& operator=(const MeshCommand&) = delete;

    // `texture` 0 draws the vertex colours alone. The state and buffers must stay valid until
    // the command has run.
    void init(float globalOrder, Renderer* renderer, GLProgramState* state, uint32_t texture, const Geometry& geometry,
              const Mat4& modelView, const Color4F& color, const BlendFunc& blend);

    const Mat4& getModelView() const { return _modelView; }

private:
    void drawMesh() const;

    Renderer* _renderer = nullptr;
    GLProgramState* _state = nullptr;
    uint32_t _texture = 0;
    Geometry _geometry;
    Mat4 _modelView;
    Color4F _color;
    BlendFunc _blend;
};

}  // namespace engine
