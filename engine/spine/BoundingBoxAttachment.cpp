/*
 * Moves a bounding polygon from its bone's space through the bone's world matrix, then adds the
 * skeleton position.
 */
#include "engine/spine/BoundingBoxAttachment.h"

#include "engine/spine/Bone.h"

namespace engine::spine {

void BoundingBoxAttachment::computeWorldVertices(float x, float y, const Bone& bone, float* out) const {
    x += bone.getWorldX();
    y += bone.getWorldY();
    float m00 = bone.getM00(), m01 = bone.getM01(), m10 = bone.getM10(), m11 = bone.getM11();
    // Drops an unpaired last float, so 7 values yield 3 points and i + 1 stays in range.
    size_t count = _vertices.size() & ~size_t(1);
    for (size_t i = 0; i < count; i += 2) {
        float vx = _vertices[i], vy = _vertices[i + 1];
        out[i] = vx * m00 + vy * m01 + x;
        out[i + 1] = vx * m10 + vy * m11 + y;
    }
}

}  // namespace engine::spine
