// --map FILE.tmx: the whole map, fitted to the view and centred.

#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/tilemap/TMXTiledMap.h"
#include "platform/desktop/Viewers.h"

namespace tamvo::desktop {

using namespace engine;

Scene* createMapViewer(const std::string& file, std::string* outError) {
    if (FileUtils::getInstance()->fullPathForFilename(file).empty()) {
        *outError = "map file " + FileUtils::getInstance()->describeMissing(file);
        return nullptr;
    }
    TMXTiledMap* map = TMXTiledMap::create(file);
    if (!map) {
        *outError = "map file " + file + " cannot be shown (the warning above says why)";
        return nullptr;
    }
    Scene* scene = createViewerBackdrop();
    if (!scene) return nullptr;
    scene->addChild(map);
    fitToVisibleArea(map, 0.95f);
    return scene;
}

}  // namespace tamvo::desktop
