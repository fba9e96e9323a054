/*
 * Copies the frame buffer's pixels out of GL into an Image for the caller. The size is checked
 * first, the pixels are read into a temporary buffer, the rows are turned upside down in place,
 * and the result is handed to a new Image.
 */
#include "engine/platform/FrameCapture.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"

namespace engine {

Image* captureFrameBuffer(int width, int height) {
    // Checked before the read-back buffer is taken: the picture could not hold more.
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide ||
        static_cast<int64_t>(width) * height > Image::kMaxPixels) {
        ENGINE_LOGE("FrameCapture", "invalid capture size %dx%d", width, height);
        return nullptr;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(height));
    // Drops errors left by earlier GL calls, so the check after the read reports only this read.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        ENGINE_LOGE("FrameCapture", "reading the frame buffer failed (GL error 0x%04x)", error);
        return nullptr;
    }
    // GL rows start at the bottom; files start at the top.
    std::vector<uint8_t> row(rowBytes);
    // Swaps rows pairwise from the outside in; with height 5, rows 0 and 4 then 1 and 3 trade
    // places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = pixels.data() + static_cast<size_t>(y) * rowBytes;
        uint8_t* bottom = pixels.data() + static_cast<size_t>(height - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    auto* image = new Image();
    if (!image->initWithRawData(pixels.data(), pixels.size(), width, height, 4, true)) {
        image->release();
        return nullptr;
    }
    image->autorelease();
    return image;
}

}  // namespace engine
