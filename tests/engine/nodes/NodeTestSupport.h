#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelFrameTest.h"

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace engine::test {

inline bool near(const Color4B& a, const Color4B& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}
inline bool nearRgb(const Color4B& a, const Color4B& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// An image whose pixel (x, y) (from the top-left) is `at(x, y)`.
template <typename F>
RefPtr<Image> makeImage(int w, int h, F at) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = at(x, y);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(px.data(), px.size(), w, h, 4, false);
    return image;
}

inline RefPtr<Image> solidImage(Color4B c, int w = 8, int h = 8) {
    return makeImage(w, h, [c](int, int) { return c; });
}

// A texture in the cache under `key` (premultiplied at load, as files are).
inline Texture2D* cachedTexture(const RefPtr<Image>& image, const std::string& key) {
    return TextureCache::getInstance()->addImage(image.get(), key);
}

// The node tests: a 256 × 256 frame and design, one point to a pixel, origin lower-left.
class NodeTest : public PixelFrameTest<256> {
protected:
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        PixelFrameTest::TearDown();
    }
    Color4B at(float x, float y) { return harness().readPixelAt(Vec2(x + 0.5f, y + 0.5f)); }
    Renderer* renderer() { return harness().director()->getRenderer(); }
};

}  // namespace engine::test
