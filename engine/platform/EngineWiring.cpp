/*
 * Plugs file lookup, audio delivery and texture loading into the shared context and FileUtils. A
 * static flag limits the picture reader, the sound path resolver and the audio frame task to the
 * first call, while the texture size limit and the cache's poster are looked at again on each
 * call.
 */
#include "engine/platform/EngineWiring.h"

#include <GLES2/gl2.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/ResourceReader.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

void wireEngineServices() {
    static bool wired = false;
    EngineContext& context = EngineContext::get();
    if (!wired) {
        wired = true;
        if (!hasCustomResourceReader()) {
            setResourceReader(
                [](const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); },
                // Quiet: the caller writes the one log line, with the reason given here.
                [](const std::string& fullPath, std::vector<uint8_t>* out, std::string* why) {
                    return FileUtils::getInstance()->readFile(fullPath, file_limits::kPicture, out, why);
                });
        }
        AudioEngine::setPathResolver(
            [](const std::string& file) { return FileUtils::getInstance()->fullPathForFilename(file); });
        // Kept inside the first-call block, as a second registration would run the audio update
        // twice per frame.
        context.addFrameTask([] { AudioEngine::update(); });
    }
    // Pictures larger than the GL can hold are refused at their header, not after decoding.
    if (GLint maxSide = 0; (glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide), maxSide > 0)) Image::setMaxTextureSide(maxSide);
    TextureCache* cache = TextureCache::getInstance();
    if (!cache->hasMainThreadPoster()) {
        // The raw pointer can be captured because the context owns the scheduler and is never
        // destroyed.
        Scheduler* scheduler = context.getScheduler();
        cache->setMainThreadPoster(
            [scheduler](std::function<void()> task) { scheduler->performFunctionInMainThread(std::move(task)); });
    }
}

}  // namespace engine
