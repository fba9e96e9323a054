/*
 * Rotation, transform and bounding-volume maths for 3D nodes. Rotations are brought to unit length
 * before they become matrix columns, and matrices move points, boxes and oriented boxes. An AABB
 * grows point by point, can be turned into an OBB, and the OBB then follows a node's matrix while
 * staying tight. Ray and point tests both project onto the OBB's axes, so those axes must be unit
 * length.
 */
#include "engine/scene/sprite3d/Geometry3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Quaternion Quaternion::fromAxisAngle(const Vec3& axis, float radians) {
    const Vec3 a = axis.normalized();
    // Quaternions hold half the angle: 90 degrees about z gives (0, 0, 0.707, 0.707).
    const float s = std::sin(radians * 0.5f);
    return Quaternion{a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

Quaternion Quaternion::normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    // Zero length has no direction to keep, so it becomes the identity instead of dividing by
    // zero.
    if (len <= 0.0f) return Quaternion();
    return Quaternion{x / len, y / len, z / len, w / len};
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b0, float t) {
    Quaternion b = b0;
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosine < 0.0f) {  // the other way round is shorter
        // Negating all four parts gives the same rotation, so this changes only the path taken,
        // not the end pose.
        b = Quaternion{-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1.0f - t, wb = t;
    // Close to parallel, sin(angle) nears zero and the division would lose precision. Above 0.9995
    // (about 1.8 degrees between the two) the linear weights stay, and the final normalisation
    // restores unit length.
    if (cosine < 0.9995f) {
        const float angle = std::acos(std::min(cosine, 1.0f));
        const float s = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Mat4 composeTransform(const Vec3& t, const Quaternion& q0, const Vec3& s) {
    // The matrix terms below assume a unit quaternion; another length would leak into the scale.
    const Quaternion q = q0.normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 m;
    // Column-major: columns are the rotated, scaled axes, then the translation.
    m.m[0] = (1 - 2 * (yy + zz)) * s.x;
    m.m[1] = 2 * (xy + wz) * s.x;
    m.m[2] = 2 * (xz - wy) * s.x;
    m.m[3] = 0;
    m.m[4] = 2 * (xy - wz) * s.y;
    m.m[5] = (1 - 2 * (xx + zz)) * s.y;
    m.m[6] = 2 * (yz + wx) * s.y;
    m.m[7] = 0;
    m.m[8] = 2 * (xz + wy) * s.z;
    m.m[9] = 2 * (yz - wx) * s.z;
    m.m[10] = (1 - 2 * (xx + yy)) * s.z;
    m.m[11] = 0;
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    m.m[15] = 1;
    return m;
}

Vec3 transformPoint(const Mat4& m, const Vec3& p) {
    const float* k = m.m;
    const float x = k[0] * p.x + k[4] * p.y + k[8] * p.z + k[12];
    const float y = k[1] * p.x + k[5] * p.y + k[9] * p.z + k[13];
    const float z = k[2] * p.x + k[6] * p.y + k[10] * p.z + k[14];
    const float w = k[3] * p.x + k[7] * p.y + k[11] * p.z + k[15];
    // An affine matrix gives w = 1 and needs no division. With w = 0 the division is impossible,
    // so the undivided values are returned.
    if (w == 0.0f || w == 1.0f) return Vec3(x, y, z);
    return Vec3(x / w, y / w, z / w);
}

void AABB::add(const Vec3& p) {
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = Vec3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vec3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

void AABB::merge(const AABB& other) {
    // The corners of an empty box are only default values; adding them would stretch this box to a
    // point nobody added.
    if (other.empty) return;
    add(other.min);
    add(other.max);
}

AABB AABB::transformed(const Mat4& m) const {
    AABB out;
    if (empty) return out;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose max or min per axis: i = 5 takes max.x, min.y and max.z.
        const Vec3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        out.add(transformPoint(m, corner));
    }
    return out;
}

// The axes keep their default world directions, which match an axis-aligned box.
OBB::OBB(const AABB& box) {
    center = box.center();
    const Vec3 half = box.size() * 0.5f;
    extent[0] = half.x;
    extent[1] = half.y;
    extent[2] = half.z;
}

void OBB::transform(const Mat4& m) {
    const Vec3 c = transformPoint(m, center);
    for (int i = 0; i < 3; ++i) {
        // The axis scaled by its extent, through the linear part of `m`.
        const Vec3 a = axis[i] * extent[i];
        // Translation is left out because this is a direction, not a point. The length of the
        // result is the new half extent: extent 2 under a scale of 3 becomes 6.
        const Vec3 moved(m.m[0] * a.x + m.m[4] * a.y + m.m[8] * a.z, m.m[1] * a.x + m.m[5] * a.y + m.m[9] * a.z,
                         m.m[2] * a.x + m.m[6] * a.y + m.m[10] * a.z);
        const float length = moved.length();
        if (length > 0.0f) {
            axis[i] = moved * (1.0f / length);
        } else {
            // A flat axis keeps its direction through the linear part, with no extent.
            const Vec3 d(m.m[0] * axis[i].x + m.m[4] * axis[i].y + m.m[8] * axis[i].z,
                         m.m[1] * axis[i].x + m.m[5] * axis[i].y + m.m[9] * axis[i].z,
                         m.m[2] * axis[i].x + m.m[6] * axis[i].y + m.m[10] * axis[i].z);
            if (d.length() > 0.0f) axis[i] = d.normalized();
        }
        extent[i] = length;
    }
    center = c;
}

bool OBB::contains(const Vec3& p) const {
    const Vec3 d = p - center;
    for (int i = 0; i < 3; ++i) {
        // Measures the distance from the centre along each axis; the small tolerance keeps points
        // on a face inside despite rounding.
        if (std::fabs(d.dot(axis[i])) > extent[i] + 1e-4f) return false;
    }
    return true;
}

bool Ray::intersects(const OBB& box) const {
    // The stretch of the ray inside every slab tried so far. Starting at 0 drops whatever lies
    // behind the origin: a slab from -6 to -4 sets farthest to -4 and the test fails.
    float nearest = 0.0f;
    float farthest = std::numeric_limits<float>::max();
    const Vec3 toCenter = box.center - origin;
    for (int i = 0; i < 3; ++i) {
        const float e = box.axis[i].dot(toCenter);
        const float f = box.axis[i].dot(direction);
        if (std::fabs(f) < 1e-7f) {
            // Parallel to this slab: inside it or never.
            if (std::fabs(e) > box.extent[i]) return false;
            continue;
        }
        // Distances along the ray to the two faces: centre 5 ahead, extent 1 and f = 1 give 4 and
        // 6. A negative f yields them in reverse order, hence the swap.
        float t1 = (e - box.extent[i]) / f;
        float t2 = (e + box.extent[i]) / f;
        if (t1 > t2) std::swap(t1, t2);
        nearest = std::max(nearest, t1);
        farthest = std::min(farthest, t2);
        if (nearest > farthest) return false;
    }
    return true;
}

}  // namespace engine
