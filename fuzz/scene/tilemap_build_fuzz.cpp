// A TMX map file built into a map node: tilesets resolved against a real picture beside it
// ("tiles.png", 64 × 64), every layer made, and each layer's tiles asked for.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/tilemap/TMXLayer.h"
#include "engine/scene/tilemap/TMXTiledMap.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/ScratchPicture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    fuzz::writeScratchPicture("tiles.png", 64, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratch("map.tmx", data, size);
    {
        engine::AutoreleasePool pool;
        engine::TMXTiledMap* map = engine::TMXTiledMap::create(path);
        if (map) {
            const engine::Size tiles = map->getMapSize();
            for (engine::TMXLayer* layer : map->getLayers()) {
                if (!layer) std::abort();
                // A few cells across the map, the corners and one outside included.
                const float xs[] = {0, tiles.width - 1, tiles.width / 2, -1, tiles.width};
                const float ys[] = {0, tiles.height - 1, tiles.height / 2, -1, tiles.height};
                for (float x : xs) {
                    for (float y : ys) {
                        uint32_t flags = 0;
                        (void)layer->getTileGIDAt(engine::Vec2(x, y), &flags);
                        (void)layer->getPositionAt(engine::Vec2(x, y));
                    }
                }
            }
        }
    }
    engine::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
