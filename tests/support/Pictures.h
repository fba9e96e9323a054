#pragma once

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"

namespace engine {
// Colours in a failed expectation read as "(r, g, b, a)".
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace engine::test {

// Colour channels within `tolerance` of each other: GL's rounding of blends and filtering
// moves a channel by a step or two.
inline bool near(const Color4B& a, const Color4B& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}
// The same for the colour alone, where the alpha a target keeps is not the point.
inline bool nearRgb(const Color4B& a, const Color4B& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A straight-alpha RGBA image whose pixel (x, y) (from the top-left) is `at(x, y)`.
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

}  // namespace engine::test
