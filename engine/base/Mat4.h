#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"

namespace engine {

// 4×4 matrix in column-major order (m[column * 4 + row]), the layout GL uniforms expect.
// Applied to column vectors: transformPoint(p) = M · (x, y, z, 1).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(float x, float y, float z);
    static Mat4 scaling(float x, float y, float z);
    static Mat4 rotationZ(float radians);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);
    static Mat4 fromAffine(const AffineTransform& t);

    // this · other: `other` is applied first.
    Mat4 operator*(const Mat4& other) const;
    bool operator==(const Mat4& other) const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec2 transformPoint(const Vec2& p) const;
    Vec3 transformVector(const Vec3& v) const;
    Mat4 inverse() const;  // identity when singular
    AffineTransform toAffine() const;
    bool isIdentity() const;
};

}  // namespace engine
