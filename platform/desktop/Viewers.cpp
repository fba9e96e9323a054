/*
 * Picks the viewer for the command line and holds the helpers the viewers share.
 * createViewerScene() turns the viewer kind into one call and passes that viewer's scene and error
 * text through. Backdrops come from one helper, used both for fresh scenes and for a skeleton
 * scene that was built without it.
 */
#include "platform/desktop/Viewers.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/spine/SkeletonViewer.h"
#include "platform/desktop/DemoSkeletonSlot.h"
#include "platform/desktop/LayoutViewer.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

// Depth -1 keeps the backdrop behind content added at the default depth, even when that content is
// already in the scene.
void addBackdrop(Scene* scene) {
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    LayerColor* backdrop = LayerColor::create(Color4B(40, 44, 52, 255), visible.width, visible.height);
    backdrop->setPosition(director->getVisibleOrigin());
    scene->addChild(backdrop, -1);
}

}  // namespace

Scene* createViewerBackdrop() {
    Scene* scene = Scene::create();
    if (scene) addBackdrop(scene);
    return scene;
}

// The test for slots must come before the plain skeleton branch, which would otherwise take those
// requests too. That first call gets no outError, so a failure there leaves the text untouched.
Scene* createViewerScene(const CommandLine& options, std::string* outError) {
    const std::string kind = options.viewer();
    if (kind == "skeleton" && !options.slots.empty()) return createSlotSkeletonScene(options);
    if (kind == "skeleton") {
        spine::SkeletonViewerOptions viewer;
        viewer.skeletonFile = options.skeleton;
        viewer.atlasFile = options.atlas;
        viewer.animation = options.animation;
        viewer.skin = options.skin;
        viewer.premultiplied = options.premultiplied;
        // The options are checked first, so a rejected set returns with its reason before a scene
        // is built.
        if (!spine::checkSkeletonViewerOptions(&viewer, outError)) return nullptr;
        Scene* scene = spine::createSkeletonViewerScene(viewer, outError);
        if (scene) addBackdrop(scene);
        return scene;
    }
    if (kind == "particle") return createParticleViewer(options.particle, outError);
    if (kind == "sprite-frames") return createSpriteFramesViewer(options.spriteFrames, outError);
    if (kind == "font") return createFontViewer(options.font, options.text, outError);
    if (kind == "map") return createMapViewer(options.map, outError);
    if (kind == "layout") {
        Scene* scene = createLayoutViewerScene(options);
        // The layout viewer has no error parameter, so the one-line reason is put together here.
        if (!scene) *outError = "cannot show the layout " + options.layout + " (the log says why)";
        return scene;
    }
    if (kind == "pet") return createPetViewer(options.pet, options.autoplay, outError);
    *outError = "no viewer asked for";
    return nullptr;
}

// The smaller ratio wins, so the whole box fits. A 400x100 node at fraction 0.8 in an 800x600 view
// gets min(1.6, 4.8) = 1.6 and becomes 640x160. A node without a size keeps scale 1, which also
// avoids dividing by zero.
void fitToVisibleArea(Node* node, float fraction) {
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 centre = director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2);
    const Size size = node->getContentSize();
    float scale = 1.0f;
    if (size.width > 0 && size.height > 0) {
        scale = std::min(visible.width * fraction / size.width, visible.height * fraction / size.height);
    }
    // With the anchor in the middle, the position set below is the centre of the box.
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setScale(scale);
    node->setPosition(centre);
}

}  // namespace tamvo::desktop
