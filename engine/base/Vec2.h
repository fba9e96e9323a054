/*
 * Supplies 2D float arithmetic as a small value type: the binary operators return new vectors,
 * while the compound forms change the left side and return it so calls can be chained. Equality is
 * exact, so results that carry rounding error are compared with fuzzyEquals instead.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor must be non-zero for a finite result; no check is made here.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Skips the square root, which suits comparison with a squared radius: (0, 0) to (3, 4) gives
    // 25.
    constexpr float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Signed area spanned by the two vectors: (1, 0) with (0, 1) gives 1, the swapped order gives
    // -1, and parallel vectors give 0.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Angle of the vector from the x axis, in radians, in (-pi, pi].
    float angle() const { return std::atan2(y, x); }
    // A zero vector comes back as zero instead of being divided by its length; (3, 4) gives (0.6,
    // 0.8).
    Vec2 normalized() const {
        float len = length();
        return len > 0.0f ? Vec2{x / len, y / len} : Vec2{};
    }
    // Rotates around the origin by `radians`, counter-clockwise.
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // Tests each axis on its own, bounds included, so with epsilon 1 the points (0, 0) and (1, 1)
    // match although they are about 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float epsilon) const {
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }

    static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vec2 one() { return {1.0f, 1.0f}; }
};

constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

}  // namespace engine
