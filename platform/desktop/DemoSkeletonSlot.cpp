/*
 * Makes a scene with one skeleton, dressed and animated as the command line asks and fitted into
 * the visible area. Only a skeleton or scene that cannot be created gives nullptr; an unknown
 * skin, slot or animation is logged and passed over. The order matters: skin, setup pose, slot
 * images, animation, then world transform, and only then are the bounds measured for scale and
 * position.
 */
#include "platform/desktop/DemoSkeletonSlot.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/spine/Animation.h"
#include "engine/spine/SkeletonData.h"
#include "framework/skeleton/HZSkeletonAnimation.h"

namespace tamvo::desktop {

using namespace engine;

namespace {
constexpr const char* kTag = "tamvo";
}

Scene* createSlotSkeletonScene(const CommandLine& options) {
    std::string atlas = options.atlas;
    if (atlas.empty()) {
        // Without an atlas option the skeleton's extension is swapped: "hero.json" gives
        // "hero.atlas", and a plain "hero" gets the ending added.
        const auto dot = options.skeleton.rfind('.');
        atlas = (dot == std::string::npos ? options.skeleton : options.skeleton.substr(0, dot)) + ".atlas";
    }
    HZSkeletonAnimation* skeleton = HZSkeletonAnimation::createWithFile(options.skeleton, atlas);
    if (!skeleton) return nullptr;
    skeleton->setSkeletonDataFile(options.skeleton);
    skeleton->setAtlasFile(atlas);
    if (!options.skin.empty() && !skeleton->setSkin(options.skin)) {
        ENGINE_LOGW(kTag, "no skin \"%s\" in %s", options.skin.c_str(), options.skeleton.c_str());
    }
    // Comes after the skin so that the slots take up its attachments, and before the slot images
    // so that the reset does not undo them.
    skeleton->setSlotsToSetupPose();
    for (const auto& [slot, image] : options.slots) {
        if (!skeleton->findSlot(slot)) {
            ENGINE_LOGW(kTag, "no slot \"%s\" in %s", slot.c_str(), options.skeleton.c_str());
            continue;
        }
        skeleton->setSlotTexture(slot, image);
    }
    std::string animation = options.animation;
    const spine::SkeletonData* data = skeleton->getSkeletonData();
    // With no name given the first animation in the data is played; if there is none, the skeleton
    // keeps its setup pose.
    if (animation.empty() && data && !data->animations.empty()) animation = data->animations.front()->getName();
    if (!animation.empty()) {
        if (skeleton->getAnimation(animation)) {
            skeleton->playAnimation(animation, true);
        } else {
            ENGINE_LOGW(kTag, "no animation \"%s\" in %s", animation.c_str(), options.skeleton.c_str());
        }
    }
    // The bounds below depend on the bones' world positions, so these are computed first.
    skeleton->updateWorldTransform();

    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    scene->addChild(LayerColor::create(Color4B(70, 96, 128, 255), visible.width, visible.height), -1);
    const Rect bounds = skeleton->getSkeletonBounds();
    float scale = 1.0f;
    // Empty bounds keep scale 1 and avoid a division by zero. Otherwise the tighter side decides:
    // bounds of 400 x 1000 in an area of 1000 x 1000 allow 2 and 0.8, so 0.8 is used.
    if (bounds.size.width > 0 && bounds.size.height > 0) {
        scale = std::min(visible.width * 0.8f / bounds.size.width, visible.height * 0.8f / bounds.size.height);
    }
    skeleton->setScale(scale);
    const Vec2 centre(origin.x + visible.width / 2, origin.y + visible.height / 2);
    // Centres the bounds, not the skeleton's origin. With the bounds' middle at (0, 500), scale
    // 0.8 and the centre at (500, 500), the origin goes to (500, 100).
    skeleton->setPosition(centre - Vec2(bounds.getMidX(), bounds.getMidY()) * scale);
    scene->addChild(skeleton);
    return scene;
}

}  // namespace tamvo::desktop
