#pragma once

#include <cmath>
#include <cstdint>

#include "engine/base/Vec2.h"

namespace engine::actions_detail {

// Interpolation that lands exactly on `to` at t == 1 (a + (b - a) * 1 may miss b by rounding),
// so every "to" action ends exactly on its target value.
inline float lerpTo(float from, float to, float t) {
    return t == 1.0f ? to : from + (to - from) * t;
}

inline Vec2 lerpTo(const Vec2& from, const Vec2& to, float t) {
    return {lerpTo(from.x, to.x, t), lerpTo(from.y, to.y, t)};
}

// A colour or opacity channel at progress t, rounded and kept in a byte (eases overshoot).
inline uint8_t channelAt(float from, float to, float t) {
    float v = std::round(lerpTo(from, to, t));
    return static_cast<uint8_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
}

}  // namespace engine::actions_detail
