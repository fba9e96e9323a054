/*
 * Plays a frame animation by mapping progress t to a frame index and handing that frame to a
 * sprite. Initialisation turns the frames' delay units into start fractions within one loop, and
 * starting finds the sprite and resets the counters. Each update then looks the fraction up and
 * touches the sprite only when the index changes or a new loop begins. Stopping can put back the
 * frame the sprite had at the start.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/nodes/Sprite.h"

namespace engine {

namespace {
constexpr const char* kTag = "Animate";
}

Animate* Animate::create(Animation* animation) {
    auto* action = new Animate();
    if (!action->initWithAnimation(animation)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool Animate::initWithAnimation(Animation* animation) {
    // The check on total units also keeps the division by the total below from dividing by zero.
    if (!animation || animation->getFrames().empty() || animation->getTotalDelayUnits() <= 0) {
        ENGINE_LOGW(kTag, "create: no animation or no frames");
        return false;
    }
    _animation = animation;
    initWithDuration(animation->getDuration());
    _splitTimes.clear();
    float accumulated = 0.0f;
    const float total = animation->getTotalDelayUnits();
    for (const auto& frame : animation->getFrames()) {
        // Stored before the frame's own delay is added: units 1, 2 and 1 give starts 0, 0.25 and
        // 0.75.
        _splitTimes.push_back(accumulated / total);
        accumulated += frame->getDelayUnits();
    }
    return true;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    if (!_sprite) ENGINE_LOGW(kTag, "the target is not a sprite; nothing is animated");
    _originalFrame = nullptr;
    if (_sprite && _animation->getRestoreOriginalFrame()) _originalFrame = _sprite->getSpriteFrame();
    _currentFrame = -1;
    _executedLoops = 0;
}

void Animate::stop() {
    // Must come before _sprite and _originalFrame are cleared below.
    if (_sprite && _animation->getRestoreOriginalFrame() && _originalFrame) {
        _sprite->setSpriteFrame(_originalFrame.get());
    }
    _sprite = nullptr;
    _originalFrame = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!_sprite) return;
    t = std::clamp(t, 0.0f, 1.0f);
    // At least one loop, because loops - 1 below would wrap around on an unsigned zero.
    const unsigned loops = std::max(1u, _animation->getLoops());
    float position = t * static_cast<float>(loops);
    // With 2 loops, t = 0.75 gives position 1.5: loop 1, half way through.
    unsigned loop = static_cast<unsigned>(position);
    float within = position - static_cast<float>(loop);
    if (loop >= loops) {  // t == 1: the end of the last loop shows the last frame
        loop = loops - 1;
        within = 1.0f;
    }
    if (loop > _executedLoops) {
        _executedLoops = loop;
        _currentFrame = -1;  // a new loop starts over from the first frame
    }
    int index = 0;
    const int count = static_cast<int>(_splitTimes.size());
    // Searching from the end finds the latest start already reached, so a zero-unit frame is
    // passed over for the next one, which shares its start.
    for (int i = count - 1; i >= 0; --i) {
        if (_splitTimes[i] <= within) {
            index = i;
            break;
        }
    }
    if (within >= 1.0f) index = count - 1;
    if (index != _currentFrame) {
        _currentFrame = index;
        _sprite->setSpriteFrame(_animation->getFrames()[index]->getSpriteFrame());
    }
}

Animate* Animate::clone() const {
    return create(_animation->clone());
}

Animate* Animate::reverse() const {
    std::vector<AnimationFrame*> frames;
    const auto& source = _animation->getFrames();
    for (auto it = source.rbegin(); it != source.rend(); ++it) frames.push_back(it->get());
    Animation* reversed = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    // The restore flag is not an argument of Animation::create, so it is carried over separately.
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace engine
