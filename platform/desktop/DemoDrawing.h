#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

namespace engine {
class Label;
class Texture2D;
}  // namespace engine

namespace tamvo::desktop {

// The demos draw their pictures in code, so that they run without any asset files. These are
// the pieces every demo's drawing shares.

// Puts a straight-alpha RGBA picture into the texture cache under `key`; `pixelAt` gives the
// pixel at (x, y), counted from the top-left. nullptr when the picture cannot be made.
engine::Texture2D* addDemoPicture(const std::string& key, int width, int height,
                                  const std::function<engine::Color4B(int x, int y)>& pixelAt);

// How much of the pixel (px, py) a shape covers, in [0, 1]: the mean of `inside(x, y)` (a bool
// or a coverage in [0, 1]) over 4 × 4 samples spread evenly inside the pixel.
template <typename Inside>
float demoCoverage(int px, int py, Inside&& inside) {
    float covered = 0.0f;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) covered += static_cast<float>(inside(px + (sx + 0.5f) / 4.0f, py + (sy + 0.5f) / 4.0f));
    }
    return covered / 16.0f;
}

// Whether (x, y) lies inside a w × h box from the origin with corners rounded to radius r.
bool insideRoundedBox(float x, float y, float w, float h, float r);

// A label in the system font, `color` at full opacity, at `position`. Autoreleased; nullptr
// when it cannot be made.
engine::Label* makeDemoLabel(const std::string& text, float size, const engine::Vec2& position,
                             const engine::Color3B& color);

}  // namespace tamvo::desktop
