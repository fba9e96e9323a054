#include "engine/spine/SkeletonViewer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/spine/Animation.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/spine/SkeletonData.h"

namespace engine::spine {
namespace {

std::string defaultAtlasFor(const std::string& skeletonFile) {
    size_t dot = skeletonFile.find_last_of('.');
    size_t slash = skeletonFile.find_last_of("/\\");
    std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                           ? skeletonFile.substr(0, dot)
                           : skeletonFile;
    return base + ".atlas";
}

}  // namespace

Scene* createSkeletonViewerScene(const SkeletonViewerOptions& options) {
    std::string atlasFile = options.atlasFile.empty() ? defaultAtlasFor(options.skeletonFile) : options.atlasFile;
    SkeletonAnimation* skeleton = SkeletonAnimation::createWithFile(options.skeletonFile, atlasFile);
    if (!skeleton) return nullptr;
    Scene* scene = Scene::create();
    if (!scene) return nullptr;

    if (!options.skin.empty() && !skeleton->setSkin(options.skin)) {
        ENGINE_LOGW("Skeleton", "viewer: no skin %s in %s", options.skin.c_str(), options.skeletonFile.c_str());
    }
    skeleton->setToSetupPose();
    const SkeletonData& data = *skeleton->getSkeletonData();
    std::string animation = options.animation;
    if (animation.empty() && !data.animations.empty()) animation = data.animations.front()->getName();
    if (!animation.empty()) skeleton->setAnimation(0, animation, true);  // logs an unknown name
    skeleton->setDebugSlotsEnabled(options.debug);
    skeleton->setDebugBonesEnabled(options.debug);
    skeleton->update(0.0f);

    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    Rect bounds = skeleton->getSkeletonBounds();
    float scale = 1.0f;
    if (bounds.size.width > 0 && bounds.size.height > 0 && visible.width > 0 && visible.height > 0) {
        scale = std::min(visible.width * 0.8f / bounds.size.width, visible.height * 0.8f / bounds.size.height);
    }
    skeleton->setScale(scale);
    Vec2 center = origin + Vec2(visible.width / 2, visible.height / 2);
    skeleton->setPosition(center - bounds.getCenter() * scale);
    scene->addChild(skeleton);
    return scene;
}

}  // namespace engine::spine
