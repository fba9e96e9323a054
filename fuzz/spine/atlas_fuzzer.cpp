// Atlas text → pages and regions (geometry only: no picture is loaded).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/spine/Atlas.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TAMVO_LOG", "*:S", 1);
    engine::logReloadFilter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto atlas = engine::spine::Atlas::createWithoutTextures(text);
    if (!atlas) return 0;
    // The volatile sum keeps the reads of the found region and its page from being optimised away.
    volatile float sum = 0;
    for (const auto& region : atlas->getRegions()) {
        // The name comes from the atlas's own list, so the look-up has to succeed; the result is
        // used without a null check.
        const engine::spine::AtlasRegion* found = atlas->findRegion(region.name);
        sum = sum + found->u + found->v2 + static_cast<float>(found->page->width);
    }
    return 0;
}
