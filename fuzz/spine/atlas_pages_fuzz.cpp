// An atlas file with its pages: each page picture it names is loaded through the texture
// cache ("page.png", 64 × 64, is beside it; other names are missing), regions get their
// texture coordinates, and the atlas's destruction gives every page texture back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/renderer/TextureCache.h"
#include "engine/spine/Atlas.h"
#include "fuzz/support/FakeGL.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/ScratchPicture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    fuzz::writeScratchPicture("page.png", 64, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratch("skeleton.atlas", data, size);
    {
        auto atlas = engine::spine::Atlas::createFromFile(path);
        if (atlas) {
            for (const auto& page : atlas->getPages()) {
                if (!page.texture) std::abort();  // a page without its picture fails the atlas
            }
            for (const auto& region : atlas->getRegions()) {
                if (!std::isfinite(region.u) || !std::isfinite(region.v2)) std::abort();
            }
        }
    }
    engine::TextureCache::getInstance()->removeAllTextures();
    if (fuzz::fakeGLTextureCount() != 0) std::abort();
    return 0;
}
