// A particle file read from disk into a particle node: the property list, its picture (the
// embedded one, or "spark.png", 16 × 16, beside it) and a short run of the system.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/ScratchPicture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    fuzz::writeScratchPicture("spark.png", 16, 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratch("effect.plist", data, size);
    {
        engine::AutoreleasePool pool;
        engine::randomSeed(1);
        if (engine::ParticleSystem* system = engine::ParticleSystem::create(path)) {
            for (int i = 0; i < 10; ++i) system->update(1.0f / 30.0f);
        }
    }
    engine::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
