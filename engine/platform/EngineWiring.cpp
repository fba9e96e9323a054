#include "engine/platform/EngineWiring.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/FileUtils.h"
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
                [](const std::string& fullPath, std::vector<uint8_t>* out) {
                    FileUtils* files = FileUtils::getInstance();
                    // Missing files are answered quietly here; the caller writes the one log line.
                    if (!files->isFileExist(fullPath)) return false;
                    *out = files->getDataFromFile(fullPath);
                    return !out->empty();
                });
        }
        AudioEngine::setPathResolver(
            [](const std::string& file) { return FileUtils::getInstance()->fullPathForFilename(file); });
        context.addFrameTask([] { AudioEngine::update(); });
    }
    TextureCache* cache = TextureCache::getInstance();
    if (!cache->hasMainThreadPoster()) {
        Scheduler* scheduler = context.getScheduler();
        cache->setMainThreadPoster(
            [scheduler](std::function<void()> task) { scheduler->performFunctionInMainThread(std::move(task)); });
    }
}

}  // namespace engine
