/*
 * Supplies 3D vector arithmetic plus a plain four-component value, both starting at zero and both
 * compared exactly, without a tolerance.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // The order of the operands sets the sign: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1), and
    // swapping them gives (0, 0, -1).
    constexpr Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float length() const { return std::sqrt(dot(*this)); }
    // A zero-length vector yields zero rather than a division by 0, so callers can't assume the
    // result has length 1.
    Vec3 normalized() const {
        float len = length();
        return len > 0.0f ? Vec3{x / len, y / len, z / len} : Vec3{};
    }
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}
    constexpr bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

}  // namespace engine
