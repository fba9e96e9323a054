/*
 * Computes angles between points and world-space bounding rectangles, without keeping any state.
 * The angle functions build on one another: a plain arctangent is moved into the right quadrant,
 * then converted to degrees. The rectangle functions do the same, as a union over nodes is folded
 * from single-node boxes. Degrees and radians are both plain floats, so the caller must keep the
 * units apart.
 */
#include "framework/platform/HZUtilsGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Node.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

float HZUtilsGeometry::radianToDegree(float radian) {
    return radian * 57.29578f;
}

float HZUtilsGeometry::degreeToRadian(float degree) {
    return degree * (kPi / 180.0f);
}

float HZUtilsGeometry::twoPointRadian(const Vec2& p1, const Vec2& p2) {
    float dx = p1.x - p2.x;
    float dy = p1.y - p2.y;
    // Testing dy first means equal points give 0 and never reach the division; the dx test then
    // keeps a vertical line from dividing by zero.
    if (dy == 0.0f) return 0.0f;
    if (dx == 0.0f) return kPi / 2.0f;
    return std::atan(dy / dx);
}

float HZUtilsGeometry::twoPointRadianNormal(const Vec2& p1, const Vec2& p2) {
    float dx = p1.x - p2.x;
    float dy = p1.y - p2.y;
    // The arctangent cannot tell opposite directions apart, so the signs of dx and dy choose the
    // correction. For d = (-1, 1) it gives -π/4, and adding π yields 3π/4.
    float radian = twoPointRadian(p1, p2);
    if (dx > 0.0f && dy < 0.0f) return radian + 2.0f * kPi;  // fourth quadrant
    if (dx < 0.0f) return radian + kPi;                      // second, third, negative x axis
    if (dx == 0.0f && dy <= 0.0f) return radian + kPi;       // negative y axis; equal points
    return radian;
}

float HZUtilsGeometry::twoPointDegreeNormal(const Vec2& p1, const Vec2& p2) {
    return radianToDegree(twoPointRadianNormal(p1, p2));
}

float HZUtilsGeometry::subDegree(float a, float b) {
    float c = a - b;
    // The long way round is replaced by the short one: 10 and 350 give c = -340, hence 20.
    if (c < -180.0f) return c + 360.0f;
    if (c < 0.0f) return -c;
    if (c > 180.0f) return 360.0f - c;
    return c;
}

Rect HZUtilsGeometry::zoomRect(const Rect& rect, float factor) {
    float width = rect.size.width * factor;
    float height = rect.size.height * factor;
    return Rect(rect.getMidX() - width * 0.5f, rect.getMidY() - height * 0.5f, width, height);
}

Rect HZUtilsGeometry::calculateAABBInWorld(const Node* node) {
    if (!node) return Rect();
    Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    if (!parent) return box;
    engine::Mat4 toWorld = parent->getNodeToWorldTransform();
    // All four corners are needed, since under rotation any of them can become the extreme one.
    Vec2 corners[4] = {
        toWorld.transformPoint(Vec2(box.getMinX(), box.getMinY())),
        toWorld.transformPoint(Vec2(box.getMaxX(), box.getMinY())),
        toWorld.transformPoint(Vec2(box.getMinX(), box.getMaxY())),
        toWorld.transformPoint(Vec2(box.getMaxX(), box.getMaxY())),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect HZUtilsGeometry::combineAABBInWorld(const Rect& rect, const Node* node) {
    if (!node) return rect;
    return rect.unionWithRect(calculateAABBInWorld(node));
}

Rect HZUtilsGeometry::combineAABBInWorld(std::initializer_list<const Node*> nodes) {
    Rect result;
    // The flag keeps the initial zero rectangle out of the union, which would otherwise stretch
    // the result to the origin.
    bool first = true;
    for (const Node* node : nodes) {
        if (!node) break;
        result = first ? calculateAABBInWorld(node) : combineAABBInWorld(result, node);
        first = false;
    }
    return result;
}
