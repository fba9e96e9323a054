/*
 * Scales a node to absolute values or by factors. ScaleBy is a ScaleTo whose end is worked out at
 * start: both share the same update, which interpolates between the start and end scales on each
 * axis. The start is read from the node in startWithTarget, so whatever changed the scale before
 * that moment counts.
 */
#include "engine/actions/ScaleActions.h"

#include "engine/actions/Interpolate.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

using actions_detail::lerpTo;

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->_endScaleX = scaleX;
    action->_endScaleY = scaleY;
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerpTo(_startScaleX, _endScaleX, t));
    _target->setScaleY(lerpTo(_startScaleY, _endScaleY, t));
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(_duration, _endScaleX, _endScaleY);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration);
    action->_factorX = factorX;
    action->_factorY = factorY;
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call has to come first, since it reads the start scales used below. A start of 2
    // with factor 1.5 ends at 3; started again from there, it ends at 4.5.
    ScaleTo::startWithTarget(target);
    _endScaleX = _startScaleX * _factorX;
    _endScaleY = _startScaleY * _factorY;
}

ScaleBy* ScaleBy::clone() const {
    // Copies the factors, not the end scales, which hold for this run's start alone.
    return ScaleBy::create(_duration, _factorX, _factorY);
}

ScaleBy* ScaleBy::reverse() const {
    if (_factorX == 0.0f || _factorY == 0.0f) {
        ENGINE_LOGE("Action", "ScaleBy: a zero factor has no reverse");
        return nullptr;
    }
    // A factor of 4 becomes 0.25, which undoes the original when run after it.
    return ScaleBy::create(_duration, 1.0f / _factorX, 1.0f / _factorY);
}

}  // namespace engine
