#pragma once

#include <vector>

#include "engine/base/Rect.h"

namespace engine::spine {

class BoundingBoxAttachment;
class Skeleton;

// A closed polygon in skeleton space (x, y pairs).
struct BoundsPolygon {
    std::vector<float> vertices;

    // Even-odd rule; points on an edge may fall either way.
    bool containsPoint(float x, float y) const;
};

// The bounding-box attachments shown by a skeleton's slots, as polygons of the pose at the
// last update(), with the box around them all.
class SkeletonBounds {
public:
    void update(const Skeleton& skeleton, bool updateAabb = true);

    // The box around every polygon; only valid after update() with updateAabb.
    bool aabbContainsPoint(float x, float y) const;
    float getMinX() const { return _minX; }
    float getMinY() const { return _minY; }
    float getMaxX() const { return _maxX; }
    float getMaxY() const { return _maxY; }
    Rect getAabb() const { return Rect(_minX, _minY, _maxX - _minX, _maxY - _minY); }

    // The first bounding box (in draw-independent slot order) containing the point, or null.
    const BoundingBoxAttachment* containsPoint(float x, float y) const;
    // The polygon of a bounding box shown at the last update, or null.
    const BoundsPolygon* getPolygon(const BoundingBoxAttachment* attachment) const;

    const std::vector<const BoundingBoxAttachment*>& getBoundingBoxes() const { return _boxes; }
    const std::vector<BoundsPolygon>& getPolygons() const { return _polygons; }

private:
    std::vector<const BoundingBoxAttachment*> _boxes;
    std::vector<BoundsPolygon> _polygons;  // _polygons[i] belongs to _boxes[i]
    float _minX = 0, _minY = 0, _maxX = 0, _maxY = 0;
};

}  // namespace engine::spine
