/*
 * Builds frame animations: each picture is wrapped with its length in delay units, and the
 * animation keeps the running sum of those units, from which its duration is computed. The
 * functions that add or copy frames also update that sum, so the two stay in step. The objects
 * handed out are autoreleased, so a caller that keeps one must retain it.
 */
#include "engine/scene/nodes/Animation.h"

#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (!frame) return nullptr;
    auto* f = new AnimationFrame();
    f->_frame = frame;
    f->_delayUnits = delayUnits;
    f->autorelease();
    return f;
}

AnimationFrame* AnimationFrame::clone() const {
    return create(_frame.get(), _delayUnits);
}

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (AnimationFrame* f : frames) {
        if (!f) continue;
        // The frame objects are shared with the caller, not copied, and null entries are skipped
        // without counting.
        a->_frames.emplace_back(f);
        a->_totalDelayUnits += f->getDelayUnits();
    }
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

// A frame added this way lasts one unit: three of them at 0.1 seconds per unit with two loops play
// for 0.6 seconds.
void Animation::addSpriteFrame(SpriteFrame* frame) {
    AnimationFrame* f = AnimationFrame::create(frame, 1.0f);
    if (!f) return;
    _frames.emplace_back(f);
    _totalDelayUnits += 1.0f;
}

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2(), texture->getContentSize())));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const {
    Animation* a = create();
    // New frame objects around the same pictures. They bypass addSpriteFrame, so the sum is
    // carried over below.
    for (const auto& f : _frames) a->_frames.emplace_back(f->clone());
    a->_totalDelayUnits = _totalDelayUnits;
    a->_delayPerUnit = _delayPerUnit;
    a->_loops = _loops;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

}  // namespace engine
