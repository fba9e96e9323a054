#pragma once

#include <algorithm>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

// Axis-aligned rectangle: origin is the lower-left corner (y grows upwards, as in GL space).
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr Vec2 getCenter() const { return {getMidX(), getMidY()}; }

    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    // Edges count as inside, so a point on the border of a zero-width rectangle is contained.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& o) const {
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    // The overlap of both rectangles; an empty rectangle at the origin when they do not meet.
    Rect intersection(const Rect& o) const {
        float minX = std::max(getMinX(), o.getMinX());
        float minY = std::max(getMinY(), o.getMinY());
        float maxX = std::min(getMaxX(), o.getMaxX());
        float maxY = std::min(getMaxY(), o.getMaxY());
        if (maxX < minX || maxY < minY) return Rect();
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& o) const {
        float minX = std::min(getMinX(), o.getMinX());
        float minY = std::min(getMinY(), o.getMinY());
        float maxX = std::max(getMaxX(), o.getMaxX());
        float maxY = std::max(getMaxY(), o.getMaxY());
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
    // Grows the rectangle to hold `o`, keeping it as it is when `o` is the only one known yet.
    void merge(const Rect& o) { *this = unionWithRect(o); }

    static constexpr Rect zero() { return {}; }
};

}  // namespace engine
