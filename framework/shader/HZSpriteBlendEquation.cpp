/*
 * Wraps a sprite's visit in two queued commands, so the blend equation changes when the renderer
 * runs them, not while the scene is walked. visit() queues the first, lets the base queue the
 * subtree, then queues the second. Both callbacks read the mode at run time, so a change made
 * after visit() still counts for that frame.
 */
#include "framework/shader/HZSpriteBlendEquation.h"

#include "engine/base/Autorelease.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"

namespace {

constexpr uint32_t kFuncAdd = 0x8006;
constexpr uint32_t kFuncSubtract = 0x800A;
constexpr uint32_t kFuncReverseSubtract = 0x800B;

}  // namespace

// The callbacks capture this, so the node must stay alive until the renderer has run the commands
// it queued.
HZSpriteBlendEquation::HZSpriteBlendEquation() {
    // Set once: the commands only carry the node's global z order from frame to frame.
    _beforeCommand.func = [this] { onBeforeVisitScissor(); };
    _afterCommand.func = [this] { onAfterVisitScissor(); };
}

HZSpriteBlendEquation* HZSpriteBlendEquation::create(const std::string& file) {
    return engine::autoreleaseIfInitialised(new HZSpriteBlendEquation(),
                                            [&](HZSpriteBlendEquation* s) { return s->initWithFile(file, true); });
}

HZSpriteBlendEquation* HZSpriteBlendEquation::createWithTexture(engine::Texture2D* texture) {
    return engine::autoreleaseIfInitialised(new HZSpriteBlendEquation(),
                                            [&](HZSpriteBlendEquation* s) { return s->initWithTexture(texture); });
}

void HZSpriteBlendEquation::onBeforeVisitScissor() {
    if (_blendEquationMode == kModeSubtract) {
        engine::GLStateCache::blendEquation(kFuncSubtract);
    } else if (_blendEquationMode == kModeReverseSubtract) {
        engine::GLStateCache::blendEquation(kFuncReverseSubtract);
    }
}

void HZSpriteBlendEquation::onAfterVisitScissor() {
    if (_blendEquationMode != kModeAdd) engine::GLStateCache::blendEquation(kFuncAdd);
}

void HZSpriteBlendEquation::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                                  uint32_t parentFlags) {
    // A hidden node leaves before either command is queued, so the pair is never split.
    if (!isVisible()) return;
    _beforeCommand.init(_globalZOrder);
    renderer->addCommand(&_beforeCommand);
    HZSprite::visit(renderer, parentTransform, parentFlags);
    _afterCommand.init(_globalZOrder);
    renderer->addCommand(&_afterCommand);
}
