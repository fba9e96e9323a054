/*
 * Small helpers for angles, clamping, comparison and interpolation.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kEpsilon = 1e-6f;

constexpr float degreesToRadians(float degrees) {
    return degrees * (kPi / 180.0f);
}
constexpr float radiansToDegrees(float radians) {
    return radians * (180.0f / kPi);
}

// Expects low <= high; a NaN value fails both tests and is returned as it is.
template <typename T>
constexpr T clampValue(T value, T low, T high) {
    return value < low ? low : (value > high ? high : value);
}

// The tolerance is absolute and does not grow with the values compared.
inline bool nearlyEqual(float a, float b, float epsilon = kEpsilon) {
    return std::fabs(a - b) <= epsilon;
}

// `t` is not clamped: lerp(10, 20, 1.5) gives 25.
constexpr float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace engine
