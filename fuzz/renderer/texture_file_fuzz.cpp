// A picture file through the texture cache: read, decoded, turned into a texture (on the fake
// GL), looked up again and removed. A texture that comes back has the picture's size within
// the maximum, and removing everything frees every byte of texture storage.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "fuzz/support/FakeGL.h"
#include "fuzz/support/FuzzFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The content chooses the decoder, not the name.
    const std::string path = fuzz::writeScratch("picture.png", data, size);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    engine::Texture2D* texture = cache->addImage(path);
    if (texture) {
        if (texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0 || texture->getPixelsWide() > 2048 ||
            texture->getPixelsHigh() > 2048) {
            std::abort();
        }
        if (cache->addImage(path) != texture) std::abort();  // the second look-up is the cache's
    } else if (cache->getTextureCount() != 0) {
        std::abort();  // a failed load leaves nothing behind
    }
    cache->removeAllTextures();
    if (fuzz::fakeGLTextureCount() != 0 || fuzz::fakeGLTextureBytes() != 0) std::abort();
    return 0;
}
