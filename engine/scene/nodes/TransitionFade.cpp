/*
 * Raises a colour overlay to full opacity and lowers it again, swapping the scenes at the midpoint
 * while the overlay covers them. The create and init calls build the overlay fully transparent,
 * startTransition resets the clock and schedules updates, and update moves the fade and ends it.
 */
#include "engine/scene/nodes/TransitionFade.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/nodes/LayerColor.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::black());
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (!transition->initWithDuration(duration, scene, color)) {
        transition->release();
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _color = color;
    _overlay = LayerColor::create(Color4B(color, 0));
    if (!_overlay) return false;
    addChild(_overlay, 1);
    return true;
}

void TransitionFade::startTransition() {
    _elapsed = 0.0f;
    _switched = false;
    _overlay->setOpacity(0);
    // No frame is needed for a zero or negative duration: the swap and the finish happen at once,
    // and update never divides by that duration.
    if (_duration <= 0.0f) {
        hideOutShowIn();
        finish();
        return;
    }
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    if (isFinished()) return;
    _elapsed += dt;
    const float t = std::min(1.0f, _elapsed / _duration);
    float opacity;
    if (t < 0.5f) {
        opacity = t * 2.0f;
    } else {
        // A long frame may jump past the middle, even straight to t = 1; the flag makes the swap
        // happen exactly once either way.
        if (!_switched) {
            _switched = true;
            hideOutShowIn();
        }
        opacity = (1.0f - t) * 2.0f;
    }
    // Adding 0.5 rounds to nearest: 0.2 s into a 0.8 s fade gives t = 0.25, opacity 0.5 and a
    // stored 128.
    _overlay->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f));
    if (t >= 1.0f) {
        unscheduleUpdate();
        finish();
    }
}

uint8_t TransitionFade::getFadeOpacity() const {
    return _overlay ? _overlay->getOpacity() : 0;
}

}  // namespace engine
