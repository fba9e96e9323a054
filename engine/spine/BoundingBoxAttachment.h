#pragma once

#include <string>
#include <vector>

#include "engine/spine/Attachment.h"

namespace engine::spine {

class Bone;

// A polygon in its bone's space, used for hit tests (see SkeletonBounds); never drawn.
class BoundingBoxAttachment : public Attachment {
public:
    explicit BoundingBoxAttachment(std::string name) : Attachment(std::move(name), AttachmentType::BoundingBox) {}

    // x, y pairs.
    const std::vector<float>& getVertices() const { return _vertices; }
    void setVertices(std::vector<float> vertices) { _vertices = std::move(vertices); }

    // The polygon in skeleton space; `x`, `y` is the skeleton position.
    void computeWorldVertices(float x, float y, const Bone& bone, float* outWorldVertices) const;

private:
    std::vector<float> _vertices;
};

}  // namespace engine::spine
