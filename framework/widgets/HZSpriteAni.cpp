/*
 * Plays frame-by-frame animations on a sprite, built from a series of image files. initAni
 * prepares the animation and playAni runs it, or runs an action supplied by the caller instead.
 * Both ways of playing mark the action with the same tag, through which stopAni finds it, so
 * starting one replaces the other while actions with other tags go on.
 */
#include "framework/widgets/HZSpriteAni.h"

#include "engine/actions/Action.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Repeat.h"
#include "engine/base/Autorelease.h"
#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/platform/HZUtilsTools.h"

namespace {

constexpr const char* kTag = "HZSpriteAni";

}  // namespace

HZSpriteAni* HZSpriteAni::create(const std::string& file) {
    return engine::autoreleaseIfInitialised(new HZSpriteAni(),
                                            [&](HZSpriteAni* s) { return s->initWithFile(file, true); });
}

bool HZSpriteAni::initAni(const std::string& prefix, int frameCount, float delayPerUnit, unsigned loops,
                          bool restoreOriginalFrame, int firstIndex, int digits) {
    // The old animation is dropped before the new one is built, so after a failed call playAni has
    // nothing to run.
    stopAllActions();
    _animation = nullptr;
    engine::Animation* animation = engine::Animation::create();
    for (const std::string& file : HZUtilsTools::createFileList(prefix, frameCount, firstIndex, digits)) {
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
        // A missing image shortens the animation instead of failing it: 10 files with 2 missing
        // give 8 frames, with no gap in their place.
        if (!texture) {
            ENGINE_LOGW(kTag, "frame %s is missing; left out of the animation", file.c_str());
            continue;
        }
        animation->addSpriteFrameWithTexture(texture, engine::Rect(engine::Vec2(), texture->getContentSize()));
    }
    if (animation->getFrames().empty()) {
        ENGINE_LOGW(kTag, "no frame of %s… could be loaded; no animation", prefix.c_str());
        return false;
    }
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    animation->setRestoreOriginalFrame(restoreOriginalFrame);
    _animation = animation;
    return true;
}

// The current animation is stopped even when there is none to start in its place.
void HZSpriteAni::playAni(bool forever, bool restoreFirst, bool reverse) {
    stopAni(restoreFirst);
    if (!_animation) return;
    engine::ActionInterval* animate = engine::Animate::create(_animation.get());
    if (!animate) return;
    if (reverse) animate = animate->reverse();
    if (!animate) return;
    engine::Action* action = animate;
    if (forever) action = engine::RepeatForever::create(animate);
    if (!action) return;
    // The tag goes on the outermost action, the one handed to runAction, because stopAni looks it
    // up there.
    action->setTag(kAniActionTag);
    runAction(action);
}

void HZSpriteAni::playAni(engine::Action* action, bool restoreFirst) {
    stopAni(restoreFirst);
    if (!action) return;
    action->setTag(kAniActionTag);
    runAction(action);
}

void HZSpriteAni::stopAni(bool restore) {
    stopAllActionsByTag(kAniActionTag);
    if (restore) restoreToOriginalFrame();
}

void HZSpriteAni::restoreToOriginalFrame() {
    // Without a file name there is no image to go back to, so the sprite keeps the frame it shows.
    if (!getSpriteFileName().empty()) setTexture(getSpriteFileName());
}
