// Arbitrary bytes as a first-generation layout file (or whatever the front detects).
#include "LayoutFuzzSupport.h"
#include "engine/scene/nodes/SpriteFrameCache.h"
#include "framework/layout/HZLayerJson1x.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    layoutfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = layoutfuzz::writeInput(data, size);
    {
        engine::RefPtr<HZLayerJson> layout(HZLayerJson::create(file));
        if (layout) {
            layoutfuzz::checkRegistry(layout.get());
            // The front may pick another layout generation for these bytes, so the animation
            // checks run only when the cast succeeds.
            if (auto* first = dynamic_cast<HZLayerJson1x*>(layout.get())) {
                for (const auto& [name, animation] : first->getJsonAnimations()) {
                    // Each listed animation must exist and have a non-negative duration before it
                    // is played by its name.
                    if (!animation || animation->getDuration() < 0.0f) std::abort();
                    first->playAnimation(name, true, false, nullptr);
                }
            }
            layout->stopAllAnimation();
        }
    }
    // The inner scope has already given up its reference to the layout. Clearing the pool next
    // releases the autoreleased objects, and only then can the frames they held count as unused
    // and leave the cache.
    engine::AutoreleasePool::current().clear();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    return 0;
}
