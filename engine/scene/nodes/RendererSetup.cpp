#include "engine/scene/nodes/RendererSetup.h"

#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/ResourceReader.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

void installRendererSetup() {
    if (!hasCustomResourceReader()) {
        setResourceReader([](const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); },
                          [](const std::string& fullPath, std::vector<uint8_t>* out) {
                              FileUtils* files = FileUtils::getInstance();
                              // Missing files are answered quietly here; the caller writes the one log line.
                              if (!files->isFileExist(fullPath)) return false;
                              *out = files->getDataFromFile(fullPath);
                              return !out->empty();
                          });
    }
    TextureCache* cache = TextureCache::getInstance();
    if (!cache->hasMainThreadPoster() && Director::getInstance()->getScheduler()) {
        // Looked up per task (the loader thread posts), so a re-made scheduler is followed.
        cache->setMainThreadPoster([](std::function<void()> task) {
            Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(task));
        });
    }
}

}  // namespace engine
