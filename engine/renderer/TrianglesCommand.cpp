/*
 * Fills in draw commands for triangles and quads and decides whether two of them may share a draw
 * call. Each init form goes through setMaterial(), which condenses texture, program state and
 * blend function into one id, and sameMaterial() uses that id to turn down unequal materials
 * early. Quads also fill the base class's triangle fields, so they can be read as plain triangles.
 */
#include "engine/renderer/TrianglesCommand.h"

#include "engine/renderer/GLProgramState.h"

namespace engine {

void TrianglesCommand::setMaterial(float globalOrder, uint32_t textureName, GLProgramState* programState,
                                   const BlendFunc& blendFunc) {
    _globalOrder = globalOrder;
    // Uniform values can change behind the same program state pointer, so a state that has them is
    // hashed again on each call.
    if (_textureName == textureName && _programState == programState && _blendFunc == blendFunc && _materialId != 0 &&
        programState && programState->getUniformCount() == 0) {
        return;  // unchanged material without values: the id is still right
    }
    _textureName = textureName;
    _programState = programState;
    _blendFunc = blendFunc;
    // An FNV-1a style hash that takes whole 32-bit words instead of bytes. The result depends on
    // the order of the mix() calls.
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) {
        h ^= v;
        h *= 16777619u;
    };
    mix(textureName);
    mix(programState ? programState->hash() : 0);
    mix(blendFunc.src);
    mix(blendFunc.dst);
    // Zero is the value of a command without a material, so a hash of 0 becomes 1.
    _materialId = h == 0 ? 1 : h;
}

void TrianglesCommand::init(float globalOrder, uint32_t textureName, GLProgramState* programState,
                            const BlendFunc& blendFunc, const Triangles& triangles, const Mat4& modelView) {
    setMaterial(globalOrder, textureName, programState, blendFunc);
    _modelView = modelView;
    _identity = modelView.isIdentity();
    _triangles = triangles;
}

void TrianglesCommand::initWorldSpace(float globalOrder, uint32_t textureName, GLProgramState* programState,
                                      const BlendFunc& blendFunc, const Triangles& triangles) {
    setMaterial(globalOrder, textureName, programState, blendFunc);
    _identity = true;  // the model-view matrix is not read
    _triangles = triangles;
}

// Different ids settle the answer at once. Equal ids may be a hash collision, so the fields are
// still compared, and two distinct program state objects match when equals() says so.
bool TrianglesCommand::sameMaterial(const TrianglesCommand& other) const {
    if (_materialId != other._materialId || _textureName != other._textureName || _blendFunc != other._blendFunc) {
        return false;
    }
    if (_programState == other._programState) return true;
    if (!_programState || !other._programState) return false;
    return _programState->equals(*other._programState);
}

void QuadCommand::init(float globalOrder, uint32_t textureName, GLProgramState* programState,
                       const BlendFunc& blendFunc, V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& modelView) {
    setMaterial(globalOrder, textureName, programState, blendFunc);
    _modelView = modelView;
    _identity = modelView.isIdentity();
    _quads = quads;
    _quadCount = quads ? quadCount : 0;
    _pixelAligned = false;
    // A quad is four vertices in a row, so the quad array is read as a flat vertex array.
    _triangles.verts = reinterpret_cast<V3F_C4B_T2F*>(quads);
    _triangles.vertCount = _quadCount * 4;
    // There is no index array although indexCount is set: 3 quads give 12 vertices and 18 indices,
    // in the fixed pattern of two triangles per quad.
    _triangles.indices = nullptr;
    _triangles.indexCount = _quadCount * 6;
}

void QuadCommand::initWorldSpace(float globalOrder, uint32_t textureName, GLProgramState* programState,
                                 const BlendFunc& blendFunc, V3F_C4B_T2F_Quad* quads, int quadCount) {
    setMaterial(globalOrder, textureName, programState, blendFunc);
    // _modelView keeps whatever an earlier init() stored.
    _identity = true;  // the model-view matrix is not read
    _quads = quads;
    _quadCount = quads ? quadCount : 0;
    _pixelAligned = false;
    _triangles.verts = reinterpret_cast<V3F_C4B_T2F*>(quads);
    _triangles.vertCount = _quadCount * 4;
    _triangles.indices = nullptr;
    _triangles.indexCount = _quadCount * 6;
}

}  // namespace engine
