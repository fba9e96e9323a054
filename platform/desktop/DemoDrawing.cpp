/*
 * Builds pictures pixel by pixel in memory and hands them to the texture cache, and supplies the
 * rounded-box test and the label set-up that the demo scenes draw with.
 */
#include "platform/desktop/DemoDrawing.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/label/Label.h"

namespace tamvo::desktop {

using namespace engine;

Texture2D* addDemoPicture(const std::string& key, int width, int height,
                          const std::function<Color4B(int x, int y)>& pixelAt) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4B c = pixelAt(x, y);
            // Four bytes a pixel, row after row: (2, 1) in a picture 4 wide starts at byte 24.
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithRawData(pixels.data(), pixels.size(), width, height, 4, false)) return nullptr;
    return TextureCache::getInstance()->addImage(image.get(), key);
}

bool insideRoundedBox(float x, float y, float w, float h, float r) {
    // Measures from the nearest point of the box shrunk by r, so r may be at most half of either
    // side. In a 220 × 96 box with r 30, (5, 5) is about 35 from (30, 30): outside.
    const float cx = std::clamp(x, r, w - r);
    const float cy = std::clamp(y, r, h - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

Label* makeDemoLabel(const std::string& text, float size, const Vec2& position, const Color3B& color) {
    Label* label = Label::createWithSystemFont(text, "", size);
    if (!label) return nullptr;
    label->setTextColor(Color4B(color.r, color.g, color.b, 255));
    label->setPosition(position);
    return label;
}

}  // namespace tamvo::desktop
