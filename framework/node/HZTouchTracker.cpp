/*
 * Keeps the books of one touch: begin() sets the start, previous and turn points, later events are
 * measured against them, and release() or reset() ends it. Within one event, trackDirection(),
 * fillEvent() and a relative dragPosition() have to run before record(), which overwrites the
 * previous points they measure from.
 */
#include "framework/node/HZTouchTracker.h"

#include <algorithm>
#include <cmath>

#include "framework/node/HZTouchEvent.h"

using engine::Vec2;

void HZTouchTracker::begin(int id, const Vec2& nodePosition, const Vec2& point, const Vec2& world, int64_t now) {
    _touchId = id;
    _primaryTouchId = id;
    _active = true;
    _startNodePosition = nodePosition;
    _startPoint = point;
    _previousPoint = point;
    _startWorld = world;
    _previousWorld = world;
    _turnWorld = world;
    _maxWorldOffset = Vec2();
    _previousDistance = 0.0;
    _previousAngle = 0.0;
    _startTime = now;
    _firstMove = true;
    _click = true;
}

void HZTouchTracker::release() {
    // The primary id stays. begin() does not clear the second-finger flag, so this call is needed
    // between touches.
    _touchId = -1;
    _active = false;
    _secondFingerSeen = false;
}

void HZTouchTracker::reset() {
    release();
    _multiTouch = false;
    _previousDistance = 0.0;
    _previousAngle = 0.0;
}

void HZTouchTracker::record(const Vec2& point, const Vec2& world) {
    _previousPoint = point;
    _previousWorld = world;
}

void HZTouchTracker::updateClick(const Vec2& world) {
    if (!_click) return;
    _click = !_secondFingerSeen && std::fabs(world.x - _startWorld.x) < kClickSlop &&
             std::fabs(world.y - _startWorld.y) < kClickSlop;
}

void HZTouchTracker::trackDirection(const Vec2& world) {
    const Vec2 step = world - _previousWorld;
    const bool directionX = step.x > kDirectionStep ? true : (step.x < -kDirectionStep ? false : _directionXPositive);
    const bool directionY = step.y > kDirectionStep ? true : (step.y < -kDirectionStep ? false : _directionYPositive);
    // On the first move the flags still come from an earlier touch, so a difference is no turn.
    // Later, with x positive, a step of -12 keeps the direction and one of -25 flips it.
    if (!_firstMove && (directionX != _directionXPositive || directionY != _directionYPositive)) {
        _turnWorld = _previousWorld;
    }
    _directionXPositive = directionX;
    _directionYPositive = directionY;
    _firstMove = false;
}

Vec2 HZTouchTracker::dragPosition(const Vec2& current, const Vec2& point, bool horizontal, bool vertical,
                                  bool relative) const {
    // From node x 100 and start point 40, a finger at 55 asks for 115. A relative drag adds just
    // the latest step to the current position.
    Vec2 position = relative ? current : _startNodePosition;
    const Vec2& reference = relative ? _previousPoint : _startPoint;
    if (horizontal) position.x += point.x - reference.x;
    if (vertical) position.y += point.y - reference.y;
    return position;
}

void HZTouchTracker::fillEvent(HZTouchEvent* event, const Vec2& point, const Vec2& world, int64_t now) {
    event->point = point;
    event->offsetFromStart = point - _startPoint;
    event->worldOffsetFromStart = world - _startWorld;
    _maxWorldOffset.x = std::max(_maxWorldOffset.x, std::fabs(event->worldOffsetFromStart.x));
    _maxWorldOffset.y = std::max(_maxWorldOffset.y, std::fabs(event->worldOffsetFromStart.y));
    event->maxWorldOffset = _maxWorldOffset;
    event->worldOffsetFromLast = world - _previousWorld;
    event->worldOffsetFromTurn = world - _turnWorld;
    event->elapsedMs = now - _startTime;
}

bool HZTouchTracker::takeClick(int64_t now, int64_t doubleClickSpeed, bool hasDoubleClick) {
    // The limit is inclusive: at a speed of 300, a click 300 ms later is double. A double click
    // stores its time too, so a third quick click is double again.
    const bool doubleClick = hasDoubleClick && now - _lastClickTime <= doubleClickSpeed;
    _lastClickTime = now;
    return doubleClick;
}

void HZTouchTracker::startSecondFinger() {
    _multiTouch = true;
    _secondFingerSeen = true;
    _click = false;
}

void HZTouchTracker::endTwoFingers() {
    _multiTouch = false;
    _previousDistance = 0.0;
    _previousAngle = 0.0;
}
