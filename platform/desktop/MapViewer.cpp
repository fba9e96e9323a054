// --map FILE.tmx: the whole map, fitted to the view and centred.

#include "engine/scene/Scene.h"
#include "engine/scene/tilemap/TMXTiledMap.h"
#include "platform/desktop/Viewers.h"

namespace tamvo::desktop {

using namespace engine;

Scene* createMapViewer(const std::string& file, std::string* outError) {
    if (findViewerFile("map file", file, outError).empty()) return nullptr;
    TMXTiledMap* map = TMXTiledMap::create(file);
    if (!map) {
        *outError = cannotShowViewerFile("map file", file);
        return nullptr;
    }
    Scene* scene = createViewerBackdrop();
    if (!scene) return nullptr;
    scene->addChild(map);
    fitToVisibleArea(map, 0.95f);
    return scene;
}

}  // namespace tamvo::desktop
