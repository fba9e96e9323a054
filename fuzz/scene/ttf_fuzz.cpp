// A TrueType font file made into a label: the face opened, glyphs rendered into the font
// atlas's pages (on the fake GL), a text laid out in two sizes, with and without an outline.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/label/FontAtlasCache.h"
#include "engine/scene/label/Label.h"
#include "fuzz/support/FuzzFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratch("font.ttf", data, size);
    {
        engine::AutoreleasePool pool;
        const engine::TTFConfig configs[] = {engine::TTFConfig(path, 12.0f, 0), engine::TTFConfig(path, 40.0f, 2)};
        for (const engine::TTFConfig& config : configs) {
            engine::Label* label = engine::Label::createWithTTF(config, "AB ab\n\xe4\xb8\xad 0", engine::TextHAlignment::Center, 60);
            if (!label) continue;
            const engine::Size s = label->getContentSize();
            if (!(s.width >= 0 && s.height >= 0)) std::abort();
        }
    }
    // The face file changes with every input: nothing of the last one may stay cached.
    engine::FontAtlasCache::purgeCachedData();
    engine::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
