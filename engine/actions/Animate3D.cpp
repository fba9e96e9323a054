/*
 * Drives a 3D sprite through a time range of an animation by turning progress t into a time in
 * seconds. Reversal is only a flag read in update, so both directions share the same range and
 * animation object.
 */
#include "engine/actions/Animate3D.h"

#include "engine/base/Log.h"
#include "engine/scene/sprite3d/Sprite3D.h"

namespace engine {

namespace {
constexpr const char* kTag = "Animate3D";
}

Animate3D* Animate3D::create(Animation3D* animation) {
    return animation ? create(animation, 0.0f, animation->getDuration()) : nullptr;
}

Animate3D* Animate3D::create(Animation3D* animation, float from, float duration) {
    if (!animation) {
        ENGINE_LOGW(kTag, "no animation");
        return nullptr;
    }
    auto* action = new Animate3D();
    action->_animation = animation;
    action->_from = from > 0.0f ? from : 0.0f;
    // With a 3 second animation, from = 1 and duration = 0, the action lasts the remaining 2
    // seconds.
    action->initWithDuration(duration > 0.0f ? duration : animation->getDuration() - action->_from);
    action->autorelease();
    return action;
}

void Animate3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite3D*>(target);
    if (!_sprite) ENGINE_LOGW(kTag, "the target is not a 3D sprite; nothing plays");
}

void Animate3D::update(float t) {
    if (!_sprite) return;
    const float along = _reversed ? 1.0f - t : t;
    // For from = 1 and a duration of 2, t = 0.25 samples 1.5 s forwards and 2.5 s reversed.
    _sprite->applyAnimation(*_animation, _from + along * _duration);
}

Animate3D* Animate3D::clone() const {
    Animate3D* copy = create(_animation.get(), _from, _duration);
    // The factory always makes a forward action, so the direction is copied here.
    if (copy) copy->_reversed = _reversed;
    return copy;
}

Animate3D* Animate3D::reverse() const {
    Animate3D* copy = clone();
    // Flipping the flag, not setting it, makes the reverse of a reverse play forwards.
    if (copy) copy->_reversed = !_reversed;
    return copy;
}

}  // namespace engine
