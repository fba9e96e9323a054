// A bitmap-font file made into a label: its page pictures loaded ("page.png", 64 × 64, is
// beside it; other names are missing), characters placed on them and a text laid out.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/label/FontAtlasCache.h"
#include "engine/scene/label/Label.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/ScratchPicture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    fuzz::writeScratchPicture("page.png", 64, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratch("font.fnt", data, size);
    {
        engine::AutoreleasePool pool;
        engine::Label* label =
            engine::Label::createWithBMFont(path, "Hello AB\nab 12", engine::TextHAlignment::Right, 50);
        if (label) {
            const engine::Size s = label->getContentSize();
            if (!(s.width >= 0 && s.height >= 0)) std::abort();
            label->setString("x\xe4\xb8\xad" "B");
        }
    }
    engine::FontAtlasCache::purgeCachedData();
    engine::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
