/*
 * Reads arbitrary bytes as a property list and turns it into sprite-frame descriptions, trapping
 * when a failed read leaves frames behind or gives no message, or when an accepted frame has a
 * negative size.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/formats/Plist.h"
#include "engine/scene/nodes/SpriteFramePlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The initializer of a static local runs once per process, so only the first input pays for
    // the log set-up.
    static bool quiet = [] {
        engine::logSetSink({});
        setenv("TAMVO_LOG", "*:S", 1);
        engine::logReloadFilter();
        return true;
    }();
    (void)quiet;
    engine::PlistValue root = engine::PlistValue::readBytes(data, size);
    std::vector<engine::SpriteFrameDescription> frames;
    int skipped = 0;
    std::string error;
    if (!engine::readSpriteFrameDescriptions(root, &frames, &skipped, &error)) {
        if (!frames.empty() || error.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& f : frames) {
        // What reaches a texture is finite and not negative in size.
        if (!std::isfinite(f.rect.origin.x) || !std::isfinite(f.rect.size.width) || f.rect.size.width < 0 ||
            f.rect.size.height < 0 || f.originalSize.width < 0 || f.originalSize.height < 0) {
            __builtin_trap();
        }
    }
    return 0;
}
