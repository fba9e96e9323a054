/*
 * Turns a node over time, either to given angles or by given amounts. The factories store the end
 * angles or the turns, startWithTarget reads the node's current skews as the start, and update
 * writes a value computed afresh from that start and t. Nothing is summed from frame to frame, so
 * rounding does not build up, but a rotation set elsewhere while an action runs is overwritten at
 * the next update.
 */
#include "engine/actions/RotateActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// The turn from `from` to `to` the short way, in [-180, 180].
float shortestTurn(float from, float to) {
    // fmod leaves a value between -360 and 360 with the sign of the difference, so one correction
    // is enough: from 350 to 10 gives -340, then 20. An exact half turn is kept as it is, so its
    // sign decides the direction.
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    return turn;
}
}  // namespace

// --- RotateTo ----------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle) {
    RotateTo* action = create(duration, angle, angle);
    // Set after the call, because the three-argument form clears the flag.
    action->_uniform = true;
    return action;
}

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->_uniform = false;
    action->_endX = angleX;
    action->_endY = angleY;
    action->autorelease();
    return action;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getRotationSkewX();
    // In uniform mode update works from X alone, so the node's own Y skew is not read.
    _startY = _uniform ? _startX : target->getRotationSkewY();
    _deltaX = shortestTurn(_startX, _endX);
    _deltaY = shortestTurn(_startY, _endY);
}

void RotateTo::update(float t) {
    if (!_target) return;
    // The end is set as given: the short way may have led to an angle 360 degrees away.
    const float x = t == 1.0f ? _endX : _startX + _deltaX * t;
    if (_uniform) {
        _target->setRotation(x);
        return;
    }
    _target->setRotationSkewX(x);
    _target->setRotationSkewY(t == 1.0f ? _endY : _startY + _deltaY * t);
}

RotateTo* RotateTo::clone() const {
    // Passes the end angles and no start, so the copy takes its start from the node it is run on.
    return _uniform ? RotateTo::create(_duration, _endX) : RotateTo::create(_duration, _endX, _endY);
}

// --- RotateBy ----------------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float angle) {
    RotateBy* action = create(duration, angle, angle);
    action->_uniform = true;
    return action;
}

RotateBy* RotateBy::create(float duration, float angleX, float angleY) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->_uniform = false;
    action->_deltaX = angleX;
    action->_deltaY = angleY;
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getRotationSkewX();
    _startY = _uniform ? _startX : target->getRotationSkewY();
}

void RotateBy::update(float t) {
    if (!_target) return;
    const float x = _startX + (t == 1.0f ? _deltaX : _deltaX * t);
    if (_uniform) {
        _target->setRotation(x);
        return;
    }
    _target->setRotationSkewX(x);
    _target->setRotationSkewY(_startY + (t == 1.0f ? _deltaY : _deltaY * t));
}

RotateBy* RotateBy::clone() const {
    return _uniform ? RotateBy::create(_duration, _deltaX) : RotateBy::create(_duration, _deltaX, _deltaY);
}

RotateBy* RotateBy::reverse() const {
    // A turn of 90 becomes -90, counted from wherever the node stands when the reverse starts.
    return _uniform ? RotateBy::create(_duration, -_deltaX) : RotateBy::create(_duration, -_deltaX, -_deltaY);
}

}  // namespace engine
