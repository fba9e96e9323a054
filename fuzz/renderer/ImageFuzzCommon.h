#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"

// Decodes `data` (with `signature` put in front when it does not start with it, so every input
// reaches the decoder under test) and runs the pixel operations a loaded picture goes through.
inline void fuzzImageDecode(const uint8_t* data, size_t size, const uint8_t* signature, size_t signatureSize) {
    std::vector<uint8_t> bytes;
    if (size < signatureSize || !std::equal(signature, signature + signatureSize, data)) {
        bytes.assign(signature, signature + signatureSize);
    }
    bytes.insert(bytes.end(), data, data + size);
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithImageData(bytes.data(), bytes.size())) {
        if (!image->isEmpty()) __builtin_trap();  // a failed load leaves the image empty
        return;
    }
    const size_t expected = static_cast<size_t>(image->getWidth()) * image->getHeight() * image->getChannels();
    if (image->getDataLen() != expected) __builtin_trap();
    image->flipVertical();
    image->premultiplyAlpha();
    image->unpremultiplyAlpha();
    (void)image->getPixel(image->getWidth() - 1, image->getHeight() - 1);
    // Encoding is slow for big pictures; the small ones cover the code.
    if (expected <= 64 * 64 * 4) {
        std::vector<uint8_t> png;
        if (!image->encodePng(&png, true)) __builtin_trap();
        engine::RefPtr<engine::Image> again = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        if (!again->initWithImageData(png.data(), png.size())) __builtin_trap();
    }
}
