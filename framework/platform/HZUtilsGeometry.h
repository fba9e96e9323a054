#pragma once

#include <initializer_list>

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace engine {
class Node;
}

// Angles and rectangles of the toolbox (reached as HZUtils::name), on the main loop.
class HZUtilsGeometry {
public:
    static float radianToDegree(float radian);
    static float degreeToRadian(float degree);
    // With d = p1 - p2: atan(d.y / d.x), 0 when d.y is 0, π/2 when only d.x is 0.
    static float twoPointRadian(const engine::Vec2& p1, const engine::Vec2& p2);
    // The direction from p2 to p1 in [0, 2π) (π for equal points).
    static float twoPointRadianNormal(const engine::Vec2& p1, const engine::Vec2& p2);
    static float twoPointDegreeNormal(const engine::Vec2& p1, const engine::Vec2& p2);
    // The unsigned difference of two directions given in [0, 360) degrees, in [0, 180].
    static float subDegree(float a, float b);
    // Scaled about its centre (a negative factor is applied unchanged).
    static engine::Rect zoomRect(const engine::Rect& rect, float factor);
    // The node's bounding box through its parent's node-to-world transform (the box itself
    // without a parent; zero for no node).
    static engine::Rect calculateAABBInWorld(const engine::Node* node);
    static engine::Rect combineAABBInWorld(const engine::Rect& rect, const engine::Node* node);
    // The union over the nodes up to the first null one (zero when there is none).
    static engine::Rect combineAABBInWorld(std::initializer_list<const engine::Node*> nodes);
};
