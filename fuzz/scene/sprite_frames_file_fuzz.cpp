// A sprite-frame sheet read from its file: the property list, the sheet picture it names
// ("sheet.png", 64 × 64, is beside it) and the frames made from both; each frame made into a
// sprite.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/ScratchPicture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    fuzz::writeScratchPicture("sheet.png", 64, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratch("sheet.plist", data, size);
    {
        engine::AutoreleasePool pool;
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        if (frames->addSpriteFramesWithFile(path)) {
            for (const char* name : {"a.png", "b.png", "frame", "0"}) {
                if (engine::SpriteFrame* frame = frames->getSpriteFrameByName(name)) {
                    (void)engine::Sprite::createWithSpriteFrame(frame);
                }
            }
        }
        engine::SpriteFrameCache::destroyInstance();
    }
    engine::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
