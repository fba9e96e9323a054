#pragma once

#include "engine/base/Mat4.h"
#include "engine/base/Vec3.h"

namespace engine {

// A unit rotation (x, y, z imaginary, w real).
struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    // About a unit axis by `radians`.
    static Quaternion fromAxisAngle(const Vec3& axis, float radians);
    // Shortest-path spherical interpolation, t in [0, 1]; the result is normalised.
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    Quaternion normalized() const;
};

// Translation · rotation · scale (scale applied first).
Mat4 composeTransform(const Vec3& translation, const Quaternion& rotation, const Vec3& scale);
// `m` applied to the point p (w = 1) and divided by the resulting w.
Vec3 transformPoint(const Mat4& m, const Vec3& p);

// An axis-aligned box; empty until a point is added.
struct AABB {
    Vec3 min;
    Vec3 max;
    bool empty = true;

    void add(const Vec3& p);
    void merge(const AABB& other);
    // The box around the eight corners of this one through `m`.
    AABB transformed(const Mat4& m) const;
    Vec3 size() const { return empty ? Vec3() : max - min; }
    Vec3 center() const { return empty ? Vec3() : (min + max) * 0.5f; }
};

// A box with axes of its own: centre, three unit axes and the half extent along each.
struct OBB {
    Vec3 center;
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float extent[3] = {0, 0, 0};

    OBB() = default;
    explicit OBB(const AABB& box);
    // The box through `m` (rotation, translation and scale, scale kept in the extents).
    void transform(const Mat4& m);
    bool contains(const Vec3& p) const;
};

// A half line from `origin` along the unit `direction`.
struct Ray {
    Vec3 origin;
    Vec3 direction;

    // The slab test in the box's own axes: true when the ray meets the box (also when it
    // starts inside it).
    bool intersects(const OBB& box) const;
};

}  // namespace engine
