/*
 * Colour values in three forms, with the conversions between them: bytes without alpha, bytes with
 * alpha, and floats where 1.0 stands for byte 255. Going from bytes to floats divides by 255, and
 * going back clamps and rounds through detail::unitToByte. The single-argument conversions are
 * explicit, so a colour does not lose its alpha or precision unnoticed. Constructors that read a
 * struct defined further down are only declared at first and get their bodies once that struct is
 * complete.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr explicit Color3B(const Color4B& c);
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B red() { return {255, 0, 0}; }
    static constexpr Color3B green() { return {0, 255, 0}; }
    static constexpr Color3B blue() { return {0, 0, 255}; }
    static constexpr Color3B gray() { return {166, 166, 166}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color4B(const Color3B& c, uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    constexpr explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    // A byte survives the trip to float and back: 51 becomes 0.2, and 0.2 * 255 + 0.5 is cut to 51
    // again.
    constexpr explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr Color4F(const Color3B& c, float alpha) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(alpha) {}
    // Exact comparison without a tolerance, so results of float arithmetic may differ from the
    // constant they seem to match.
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

    static constexpr Color4F white() { return {1, 1, 1, 1}; }
    static constexpr Color4F black() { return {0, 0, 0, 1}; }
    static constexpr Color4F transparent() { return {0, 0, 0, 0}; }
};

constexpr Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}

namespace detail {
// Clamps before the cast, because converting an out-of-range float to uint8_t is undefined. Adding
// 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
constexpr uint8_t unitToByte(float v) {
    return v <= 0.0f ? 0 : (v >= 1.0f ? 255 : static_cast<uint8_t>(v * 255.0f + 0.5f));
}
}  // namespace detail

constexpr Color4B::Color4B(const Color4F& c)
    : r(detail::unitToByte(c.r)), g(detail::unitToByte(c.g)), b(detail::unitToByte(c.b)), a(detail::unitToByte(c.a)) {}

}  // namespace engine
