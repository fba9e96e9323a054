/*
 * Draws one indexed triangle mesh with depth testing. init() stores the inputs, and the callback
 * set in the constructor later runs drawMesh(), which sets uniforms, GL state and vertex layout
 * before the draw call. When the bound framebuffer has no depth bits, the draw is wrapped between
 * begin() and end() of the renderer's MeshDepthTarget.
 */
#include "engine/renderer/MeshCommand.h"

#include <GLES2/gl2.h>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/MeshDepthTarget.h"
#include "engine/renderer/Renderer.h"

namespace engine {

MeshCommand::MeshCommand() {
    // The callback holds this object's address, so a copy would draw the original; the deleted
    // copy operations rule that out.
    func = [this] { drawMesh(); };
}

void MeshCommand::init(float globalOrder, Renderer* renderer, GLProgramState* state, uint32_t texture,
                       const Geometry& geometry, const Mat4& modelView, const Color4F& color, const BlendFunc& blend) {
    _globalOrder = globalOrder;
    _renderer = renderer;
    _state = state;
    _texture = texture;
    _geometry = geometry;
    _modelView = modelView;
    _color = color;
    _blend = blend;
}

void MeshCommand::drawMesh() const {
    if (!_renderer || !_state || !_state->getGLProgram() || _geometry.indexCount <= 0) return;
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    MeshDepthTarget* target = depthBits > 0 ? nullptr : &_renderer->meshDepthTarget();
    // When begin() fails, the mesh goes straight into the bound framebuffer, without depth.
    if (target && !target->begin(_renderer->getClearCount())) target = nullptr;
    if (!target) _renderer->prepareDepthForMesh();
    GLProgram* program = _state->getGLProgram();
    _state->apply(_renderer->getProjection(), _modelView);
    // Colour (1, 0.5, 0, 0.5) is sent as (0.5, 0.25, 0, 0.5).
    program->setUniform4f(program->getUniformLocation("u_color"), _color.r * _color.a, _color.g * _color.a,
                          _color.b * _color.a, _color.a);
    program->setUniform1f(program->getUniformLocation("u_textured"), _texture ? 1.0f : 0.0f);
    GLStateCache::bindTexture2D(0, _texture);
    GLStateCache::blendFunc(_blend.src, _blend.dst);
    GLStateCache::bindArrayBuffer(_geometry.vertexBuffer);
    GLStateCache::bindElementBuffer(_geometry.indexBuffer);

    const int32_t normal = program->getAttribLocation("a_normal");
    uint32_t mask = (1u << GLProgram::kAttribPosition) | (1u << GLProgram::kAttribColor) |
                    (1u << GLProgram::kAttribTexCoord);
    // The location is -1 when the program has no active a_normal, and a negative shift is
    // undefined.
    if (normal >= 0 && normal < 32) mask |= 1u << normal;
    GLStateCache::enableVertexAttribs(mask);
    // 12 floats are 48 bytes: position at byte 0, normal at 12, texture coordinate at 24, colour
    // at 32.
    const GLsizei stride = 12 * sizeof(float);
    auto at = [](int floats) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(floats * sizeof(float))); };
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    if (normal >= 0) glVertexAttribPointer(static_cast<GLuint>(normal), 3, GL_FLOAT, GL_FALSE, stride, at(3));
    glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, at(6));
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_FLOAT, GL_FALSE, stride, at(8));

    if (target) {
        // Over transparent black the alpha must add up as coverage does, whatever the colour
        // blend, so the target holds premultiplied colour.
        glBlendFuncSeparate(_blend.src, _blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDrawElements(GL_TRIANGLES, _geometry.indexCount, GL_UNSIGNED_SHORT, nullptr);
    glDisable(GL_DEPTH_TEST);
    if (target) {
        // glBlendFuncSeparate went past the cache, so its record is stale; end() sets its blend
        // through the cache and must not rely on that record.
        GLStateCache::invalidate();
        target->end();
    }
    _renderer->addDrawnBatches(1);
    _renderer->addDrawnVertices(static_cast<uint32_t>(_geometry.vertexCount));
}

}  // namespace engine
