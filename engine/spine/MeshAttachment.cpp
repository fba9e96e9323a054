/*
 * Maps mesh texture coordinates onto the atlas page and computes vertex positions for drawing.
 * setRegion() caches the region's rectangle and updateUVs() applies it to the picture coordinates.
 * Plain meshes go through the slot's bone, skinned ones blend several bones of the skeleton, so
 * bone world transforms must be current in both cases.
 */
#include "engine/spine/MeshAttachment.h"

#include "engine/spine/Atlas.h"
#include "engine/spine/Bone.h"
#include "engine/spine/Skeleton.h"
#include "engine/spine/Slot.h"

namespace engine::spine {

void MeshAttachmentBase::setRegion(const AtlasRegion* region) {
    _region = region;
    // A null region keeps the cached rectangle and page coordinates of the previous one.
    if (!region) return;
    _regionU = region->u;
    _regionV = region->v;
    _regionU2 = region->u2;
    _regionV2 = region->v2;
    _regionRotate = region->rotate;
    updateUVs();
}

void MeshAttachmentBase::updateUVs() {
    float width = _regionU2 - _regionU, height = _regionV2 - _regionV;
    _uvs.resize(_regionUVs.size());
    for (size_t i = 0; i + 1 < _regionUVs.size(); i += 2) {
        if (_regionRotate) {
            // Stored a quarter turn counter-clockwise: picture x runs up the page, y along it.
            _uvs[i] = _regionU + _regionUVs[i + 1] * width;
            // For a region with v from 0.25 to 0.75, picture x 0 maps to v 0.75 and x 1 to v 0.25.
            _uvs[i + 1] = _regionV + height - _regionUVs[i] * height;
        } else {
            _uvs[i] = _regionU + _regionUVs[i] * width;
            _uvs[i + 1] = _regionV + _regionUVs[i + 1] * height;
        }
    }
}

MeshAttachment::MeshAttachment(std::string name) : MeshAttachmentBase(std::move(name), AttachmentType::Mesh) {}

void MeshAttachment::computeWorldVertices(float x, float y, const Slot& slot, float* out) const {
    const Bone& bone = slot.getBone();
    x += bone.getWorldX();
    y += bone.getWorldY();
    float m00 = bone.getM00(), m01 = bone.getM01(), m10 = bone.getM10(), m11 = bone.getM11();
    const std::vector<float>& deform = slot.getAttachmentVertices();
    // A deform here replaces the positions outright. One of another length, such as an empty one,
    // is ignored in favour of the mesh's own vertices.
    const float* vertices = deform.size() == _vertices.size() ? deform.data() : _vertices.data();
    size_t count = _vertices.size() & ~size_t(1);
    for (size_t i = 0; i < count; i += 2) {
        float vx = vertices[i], vy = vertices[i + 1];
        out[i] = vx * m00 + vy * m01 + x;
        out[i + 1] = vx * m10 + vy * m11 + y;
    }
}

SkinnedMeshAttachment::SkinnedMeshAttachment(std::string name)
    : MeshAttachmentBase(std::move(name), AttachmentType::SkinnedMesh) {}

void SkinnedMeshAttachment::computeWorldVertices(float x, float y, const Slot& slot, float* out) const {
    const auto& bones = slot.getBone().getSkeleton().getBones();
    const std::vector<float>& deform = slot.getAttachmentVertices();
    // Unlike in a plain mesh, the deform holds offsets that are added to each bone's copy of the
    // vertex.
    bool deformed = static_cast<int>(deform.size()) == getDeformLength();
    size_t w = 0, f = 0, o = 0;
    for (size_t b = 0; b < _bones.size();) {
        float wx = 0, wy = 0;
        int count = _bones[b++];
        // Three cursors advance at different rates: a vertex with 2 bones uses 3 entries of
        // _bones, 6 of _weights and 4 of the deform.
        for (int i = 0; i < count; ++i, ++b, w += 3, f += 2) {
            const Bone& bone = *bones[_bones[b]];
            float vx = _weights[w], vy = _weights[w + 1], weight = _weights[w + 2];
            if (deformed) {
                vx += deform[f];
                vy += deform[f + 1];
            }
            wx += (vx * bone.getM00() + vy * bone.getM01() + bone.getWorldX()) * weight;
            wy += (vx * bone.getM10() + vy * bone.getM11() + bone.getWorldY()) * weight;
        }
        // The skeleton position is added once, after blending, so it is not scaled by the weights.
        out[o++] = wx + x;
        out[o++] = wy + y;
    }
}

}  // namespace engine::spine
