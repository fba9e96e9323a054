#pragma once

#include <cstdint>

#include "engine/base/BlendFunc.h"
#include "engine/base/Mat4.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Types.h"

namespace engine {

class GLProgramState;

// Indexed triangles with one material: a texture on unit 0 (0 for none), a program state and
// a blend function. The vertices are in node space and `modelView` takes them to world
// space (or already in world space); the renderer transforms them on the CPU so that
// consecutive commands with an equal material share one draw call. The geometry is
// referenced, not copied: nodes take it, and the command, from the renderer's frame storage
// (Renderer::addQuads / addTriangles do all of it), which lives until the queue has run.
class TrianglesCommand : public RenderCommand {
public:
    TrianglesCommand() : RenderCommand(Type::Triangles) {}

    void init(float globalOrder, uint32_t textureName, GLProgramState* programState, const BlendFunc& blendFunc,
              const Triangles& triangles, const Mat4& modelView);
    // Triangles already in world space (no model-view transform in the renderer).
    void initWorldSpace(float globalOrder, uint32_t textureName, GLProgramState* programState,
                        const BlendFunc& blendFunc, const Triangles& triangles);

    uint32_t getTextureName() const { return _textureName; }
    GLProgramState* getProgramState() const { return _programState; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    const Triangles& getTriangles() const { return _triangles; }
    const Mat4& getModelView() const { return _modelView; }
    bool isModelViewIdentity() const { return _identity; }
    uint32_t getMaterialId() const { return _materialId; }
    // Same texture, blend function and program state values: may share a draw call.
    bool sameMaterial(const TrianglesCommand& other) const;

protected:
    explicit TrianglesCommand(Type type) : RenderCommand(type) {}
    void setMaterial(float globalOrder, uint32_t textureName, GLProgramState* programState, const BlendFunc& blendFunc);

    uint32_t _textureName = 0;
    GLProgramState* _programState = nullptr;
    BlendFunc _blendFunc;
    Triangles _triangles;
    Mat4 _modelView;
    uint32_t _materialId = 0;
    bool _identity = false;
};

// Quads (two triangles each, see V3F_C4B_T2F_Quad): the common case of sprites, glyphs and
// particles. Batched with triangle commands of the same material.
class QuadCommand : public TrianglesCommand {
public:
    QuadCommand() : TrianglesCommand(Type::Quad) {}

    void init(float globalOrder, uint32_t textureName, GLProgramState* programState, const BlendFunc& blendFunc,
              V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& modelView);

    // Quads already in world space (no model-view transform in the renderer).
    void initWorldSpace(float globalOrder, uint32_t textureName, GLProgramState* programState,
                        const BlendFunc& blendFunc, V3F_C4B_T2F_Quad* quads, int quadCount);

    V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    int getQuadCount() const { return _quadCount; }

    // Every quad covers whole pixels with one texel each and its program samples only the
    // texel under each fragment (see Renderer::addQuads). Cleared by init…().
    bool isPixelAligned() const { return _pixelAligned; }
    void setPixelAligned(bool aligned) { _pixelAligned = aligned; }

    // Takes in the `count` quads stored right after this command's quads (the renderer merges
    // consecutive draws of one material this way).
    void appendQuads(int count, bool pixelAligned) {
        if (!_quads || count <= 0) return;
        _quadCount += count;
        _triangles.vertCount = _quadCount * 4;
        _triangles.indexCount = _quadCount * 6;
        _pixelAligned = _pixelAligned && pixelAligned;
    }

private:
    V3F_C4B_T2F_Quad* _quads = nullptr;
    int _quadCount = 0;
    bool _pixelAligned = false;
};

}  // namespace engine
