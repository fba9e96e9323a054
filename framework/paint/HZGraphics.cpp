#include "framework/paint/HZGraphics.h"

#include <cstddef>
#include <cstdint>

#include "engine/renderer/Image.h"

void HZGraphics::blendAlpha(engine::Image* image) {
    if (!image || image->isEmpty() || image->getChannels() != 4) return;
    uint8_t* pixel = image->getMutableData();
    uint8_t* end = pixel + image->getDataLen();
    for (; pixel + 4 <= end; pixel += 4) {
        unsigned alpha = pixel[3];
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(pixel[c] * alpha / 255u);
    }
    image->setPremultipliedAlpha(true);
}

void HZGraphics::unblendAlpha(engine::Image* image) {
    if (!image || image->isEmpty() || image->getChannels() != 4) return;
    uint8_t* pixel = image->getMutableData();
    uint8_t* end = pixel + image->getDataLen();
    for (; pixel + 4 <= end; pixel += 4) {
        unsigned alpha = pixel[3];
        for (int c = 0; c < 3; ++c) {
            if (alpha == 0) {
                if (pixel[c] != 0) pixel[c] = 255;
                continue;
            }
            unsigned value = pixel[c] * 255u / alpha;
            pixel[c] = static_cast<uint8_t>(value > 255u ? 255u : value);
        }
    }
    image->setPremultipliedAlpha(false);
}
