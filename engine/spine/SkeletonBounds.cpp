/*
 * Collects the bounding boxes a skeleton's slots show as polygons and answers point queries
 * against them. update() takes a snapshot that the queries read, so they reflect the pose at that
 * call and not later changes; world transforms should be current before it. Boxes and polygons are
 * parallel lists, matched by index.
 */
#include "engine/spine/SkeletonBounds.h"

#include <cfloat>

#include "engine/spine/BoundingBoxAttachment.h"
#include "engine/spine/Skeleton.h"

namespace engine::spine {

bool BoundsPolygon::containsPoint(float x, float y) const {
    size_t count = vertices.size() / 2;
    if (count < 3) return false;
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is tested too.
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        float xi = vertices[i * 2], yi = vertices[i * 2 + 1];
        float xj = vertices[j * 2], yj = vertices[j * 2 + 1];
        // Counting a vertex at height y on one side only keeps a shared corner from being counted
        // twice, and skips horizontal edges.
        if ((yi < y) != (yj < y)) {
            // x of the edge at height y; the edge straddles y, so yj != yi.
            float crossX = xi + (y - yi) / (yj - yi) * (xj - xi);
            // Counts edges to the right of the point. In a square from 0 to 10, point (5, 5)
            // passes only the edge at x = 10, one flip, so it is inside.
            if (x < crossX) inside = !inside;
        }
    }
    return inside;
}

void SkeletonBounds::update(const Skeleton& skeleton, bool updateAabb) {
    _boxes.clear();
    size_t used = 0;
    for (const auto& slot : skeleton.getSlots()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment || attachment->getType() != AttachmentType::BoundingBox) continue;
        const auto* box = static_cast<const BoundingBoxAttachment*>(attachment);
        _boxes.push_back(box);
        // Polygons from the previous update are reused along with their vertex storage; the resize
        // after the loop drops the surplus.
        if (_polygons.size() <= used) _polygons.emplace_back();
        BoundsPolygon& polygon = _polygons[used++];
        // Clearing the lowest bit drops an unpaired last float: 9 becomes 8.
        polygon.vertices.resize(box->getVertices().size() & ~size_t(1));
        box->computeWorldVertices(skeleton.getX(), skeleton.getY(), slot->getBone(), polygon.vertices.data());
    }
    _polygons.resize(used);
    // The earlier box stays in place when this returns.
    if (!updateAabb) return;
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const BoundsPolygon& polygon : _polygons) {
        for (size_t i = 0; i + 1 < polygon.vertices.size(); i += 2) {
            float x = polygon.vertices[i], y = polygon.vertices[i + 1];
            if (x < minX) minX = x;
            if (y < minY) minY = y;
            if (x > maxX) maxX = x;
            if (y > maxY) maxY = y;
        }
    }
    // Still inverted means no vertex was seen; the box becomes zero-sized at the origin.
    if (minX > maxX) minX = minY = maxX = maxY = 0;
    _minX = minX;
    _minY = minY;
    _maxX = maxX;
    _maxY = maxY;
}

bool SkeletonBounds::aabbContainsPoint(float x, float y) const {
    return x >= _minX && x <= _maxX && y >= _minY && y <= _maxY;
}

const BoundingBoxAttachment* SkeletonBounds::containsPoint(float x, float y) const {
    for (size_t i = 0; i < _polygons.size(); ++i) {
        if (_polygons[i].containsPoint(x, y)) return _boxes[i];
    }
    return nullptr;
}

const BoundsPolygon* SkeletonBounds::getPolygon(const BoundingBoxAttachment* attachment) const {
    for (size_t i = 0; i < _boxes.size(); ++i) {
        // Matches by pointer; if two slots show the same attachment, the earlier slot's polygon is
        // returned.
        if (_boxes[i] == attachment) return &_polygons[i];
    }
    return nullptr;
}

}  // namespace engine::spine
