#pragma once

// A small real picture in the scratch folder, for the readers whose files name pictures.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "fuzz/support/FuzzFiles.h"

namespace fuzz {

// Writes a `width` × `height` RGBA PNG called `name` into the scratch folder; returns its path.
inline std::string writeScratchPicture(const std::string& name, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
    auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    std::vector<uint8_t> png;
    if (!image->initWithRawData(pixels.data(), pixels.size(), width, height, 4, false) || !image->encodePng(&png, true)) {
        std::abort();
    }
    return writeScratch(name, png.data(), png.size());
}

}  // namespace fuzz
