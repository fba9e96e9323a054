/*
 * Gives shader tests a small frame to draw in, textures built from texel lists, and a reference to
 * compare the pixels with. A test fills a texture, draws it in the scene, computes the expected
 * colour as 0..1 floats, through the HSL conversions where needed, and passes it with the pixel
 * read to near().
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelFrameTest.h"
#include "tests/support/Pictures.h"

namespace shadertest {

using Rgba = std::array<float, 4>;  // 0..1

// A 64 × 64 frame, one design point per pixel, black behind everything.
class ShaderTest : public engine::test::PixelFrameTest<64> {
protected:
    void SetUp() override {
        PixelFrameTest::SetUp();
        // The base set-up has to run first, since the scene is shown in the frame it prepares.
        scene = show();
    }
    // A texture of `width` × `height` texels given row by row from the top (straight alpha,
    // premultiplied by the cache like any loaded picture).
    engine::Texture2D* texture(const std::vector<engine::Color4B>& texels, int width, int height,
                               const std::string& key) {
        return engine::test::cachedTexture(
            engine::test::makeImage(width, height, [&](int x, int y) { return texels[static_cast<size_t>(y) * width + x]; }),
            key);
    }
    // The 64 texels fill 8 × 8, and the key spells out all four channels, so two different colours
    // cannot share a cache entry.
    engine::Texture2D* solid(const engine::Color4B& c) {
        return texture(std::vector<engine::Color4B>(64, c), 8, 8,
                       "solid " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                           std::to_string(c.a));
    }
    engine::Scene* scene = nullptr;
};

inline Rgba unit(const engine::Color4B& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Reads within `tolerance` of `expected` (0..1 values, compared in 0..255).
inline ::testing::AssertionResult near(const engine::Color4B& got, const Rgba& expected, int tolerance = 2) {
    const int want[3] = {static_cast<int>(std::lround(std::clamp(expected[0], 0.0f, 1.0f) * 255.0f)),
                         static_cast<int>(std::lround(std::clamp(expected[1], 0.0f, 1.0f) * 255.0f)),
                         static_cast<int>(std::lround(std::clamp(expected[2], 0.0f, 1.0f) * 255.0f))};
    const int have[3] = {got.r, got.g, got.b};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(want[i] - have[i]) > tolerance)
            return ::testing::AssertionFailure() << "read (" << have[0] << ", " << have[1] << ", " << have[2]
                                                 << "), expected (" << want[0] << ", " << want[1] << ", "
                                                 << want[2] << ")";
    }
    return ::testing::AssertionSuccess();
}

// --- the HSL colour model, written out independently of the programs -------------------------

struct Hsl {
    float h, s, l;
};

inline Hsl toHsl(float r, float g, float b) {
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const float l = (hi + lo) / 2.0f, d = hi - lo;
    // Grey has no hue, and the divisions by d below would fail, so hue and saturation are set to
    // 0.
    if (d <= 1e-5f) return {0.0f, 0.0f, l};
    const float s = l < 0.5f ? d / (hi + lo) : d / (2.0f - hi - lo);
    float h;
    if (hi == r)
        h = (g - b) / d;
    else if (hi == g)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    // The hue was counted in sixths of the circle and may be negative between red and magenta: (1,
    // 0, 0.5) gives −0.5 / 6 ≈ −0.083, which wraps to 0.917.
    h /= 6.0f;
    if (h < 0.0f) h += 1.0f;
    return {h, s, l};
}

// Saturation and lightness are clamped here, so callers may pass shifted values that have left
// 0..1.
inline std::array<float, 3> fromHsl(Hsl c) {
    const float s = std::clamp(c.s, 0.0f, 1.0f), l = std::clamp(c.l, 0.0f, 1.0f);
    if (s <= 0.0f) return {l, l, l};
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    auto channel = [&](float h) {
        // Wraps any hue into 0..1, which the thirds added and subtracted below rely on. For hue 0,
        // saturation 1 and lightness 0.5, q is 1 and p is 0, giving pure red.
        h -= std::floor(h);
        if (h < 1.0f / 6.0f) return p + (q - p) * 6.0f * h;
        if (h < 0.5f) return q;
        if (h < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - h) * 6.0f;
        return p;
    };
    return {channel(c.h + 1.0f / 3.0f), channel(c.h), channel(c.h - 1.0f / 3.0f)};
}

}  // namespace shadertest
