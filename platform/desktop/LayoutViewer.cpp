/*
 * Shows one layout file in a scene of its own and can print what the layout has registered.
 * createLayoutViewerScene() loads the layout, prints the listing if asked, and only then adds the
 * layout to a scene and starts the animation, so the printed positions are those from before any
 * playback. The listing is a separate function that returns text and leaves the layout unchanged.
 */
#include "platform/desktop/LayoutViewer.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/label/Label.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/tilemap/TMXTiledMap.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZButton.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/widgets/HZScrollLayer.h"

namespace tamvo::desktop {

using namespace engine;

namespace {

// The first match wins, and dynamic_cast also succeeds for a base class. A derived type must
// therefore be tested before its base, or it would be listed under the base's name.
const char* kindOf(const Node* node) {
    if (dynamic_cast<const HZLayerJson*>(node)) return "layout";
    if (dynamic_cast<const HZScrollLayer*>(node)) return "scroll";
    if (dynamic_cast<const HZLayer*>(node)) return "layer";
    if (dynamic_cast<const HZButton*>(node)) return "button";
    if (dynamic_cast<const HZSpriteImageView*>(node)) return "image-view";
    if (dynamic_cast<const HZSprite*>(node)) return "sprite";
    if (dynamic_cast<const HZSkeletonAnimation*>(node)) return "skeleton";
    if (const auto* label = dynamic_cast<const Label*>(node))
        return label->getKind() == Label::Kind::BitmapFont ? "bitmap-label" : "label";
    if (dynamic_cast<const ParticleSystem*>(node)) return "particle";
    if (dynamic_cast<const TMXTiledMap*>(node)) return "tiled-map";
    return "node";
}

}  // namespace

std::string layoutRegistryListing(const HZLayerJson* layout) {
    std::string out;
    if (!layout) return out;
    for (int i = 0; i < layout->getSubNodeCount(); ++i) {
        const Node* node = layout->getSubNodeByIndex(i);
        char line[512];
        // A key without a node still gets its line, so the listing keeps one line per registry
        // entry.
        if (!node) {
            std::snprintf(line, sizeof line, "%s\t(none)\n", layout->getSubKeyByIndex(i).c_str());
        } else {
            const Size& size = node->getContentSize();
            // A node at 12.5,300 sized 64 by 32 with z order 2 ends in 12.50,300.00, 64.00x32.00
            // and z=2. snprintf cuts anything beyond 511 characters.
            std::snprintf(line, sizeof line, "%s\t%s\t%.2f,%.2f\t%.2fx%.2f\tz=%d\n", layout->getSubKeyByIndex(i).c_str(),
                          kindOf(node), node->getPositionX(), node->getPositionY(), size.width, size.height,
                          node->getLocalZOrder());
        }
        out += line;
    }
    return out;
}

Scene* createLayoutViewerScene(const CommandLine& options) {
    HZLayerJson* layout = HZLayerJson::create(options.layout);
    if (!layout) {
        ENGINE_LOGE("tamvo", "layout %s could not be read", options.layout.c_str());
        return nullptr;
    }
    if (options.list) {
        std::fputs(layoutRegistryListing(layout).c_str(), stdout);
        // Pushes the listing out at once, since stdout may be buffered when it goes to a file or
        // pipe.
        std::fflush(stdout);
    }
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layout);
    layout->playAnimation(options.animation, true, true, nullptr);
    return scene;
}

}  // namespace tamvo::desktop
