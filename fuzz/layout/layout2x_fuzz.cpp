// Arbitrary bytes as a second-generation layout file: read, played, stopped, freed.
#include "LayoutFuzzSupport.h"
#include "framework/layout/HZLayerJson2x.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    layoutfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = layoutfuzz::writeInput(data, size);
    {
        // The reference keeps the autoreleased layout alive while it is played and stopped, and
        // ends with this scope.
        engine::RefPtr<HZLayerJson2x> layout(HZLayerJson2x::create(file));
        if (layout) {
            layoutfuzz::checkRegistry(layout.get());
            if (layout->getAnimationDuration("") < 0.0f) std::abort();
            layout->playAllAnimation(true, false, nullptr);
            layout->stopAllAnimation();
        }
    }
    // Runs after the scope so that the pool's pending releases can free the layout now, instead of
    // letting objects pile up from one input to the next.
    engine::AutoreleasePool::current().clear();
    return 0;
}
