/*
 * Moves a node along straight, hopping or Bezier paths by setting its position at each update. The
 * relative actions compute a total offset from the start and apply it through stackPosition(),
 * which keeps movement made by others between updates, so several can run on one node together.
 * The absolute actions interpolate from the position read at start to a fixed end and overwrite
 * whatever else moved the node. Start positions are read in startWithTarget(), which must run
 * before update() gives meaningful results.
 */
#include "engine/actions/MoveActions.h"

#include <cmath>

#include "engine/actions/Interpolate.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

using actions_detail::lerpTo;

namespace {
constexpr const char* kLogTag = "Action";

// Cubic Bezier for one axis. The four weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}

// The control points and the end must be in the same space as start: offsets when start is zero,
// parent coordinates when it is the node's position.
Vec2 bezierAt(const Vec2& start, const BezierConfig& c, float t) {
    return {bezierAt(start.x, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
            bezierAt(start.y, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t)};
}

// Height above the straight line of a hop sequence: `jumps` parabolas over t in [0, 1].
float hopHeight(float height, int jumps, float t) {
    // The fractional part restarts at each hop. With 2 jumps, t = 0.25 gives phase 0.5 and the
    // full height, while t = 0.5 gives phase 0 and the ground. Zero jumps keep the phase at 0, so
    // there is no hop at all.
    const float phase = std::fmod(t * static_cast<float>(jumps), 1.0f);
    return height * 4.0f * phase * (1.0f - phase);
}

// Applies a relative offset on top of whatever moved the node since the last update.
void stackPosition(Node* target, const Vec2& offset, Vec2* startPosition, Vec2* previousPosition) {
    *startPosition += target->getPosition() - *previousPosition;
    // Say the last update left x at 10 from a start of 0 and something else moved the node to 13.
    // The start becomes 3, and an offset of 20 now gives 23 instead of 20.
    const Vec2 position = *startPosition + offset;
    target->setPosition(position);
    *previousPosition = position;
}
}  // namespace

// --- MoveBy ------------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->_delta = delta;
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin equal to the current position, so the first update sees no outside movement. A
    // stale previous position from an earlier run would be taken for a shift.
    _startPosition = _previousPosition = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // The offset is the whole way from the start, not a step since the last call, so progress may
    // run backwards or past 1 under an ease.
    stackPosition(_target, t == 1.0f ? _delta : _delta * t, &_startPosition, &_previousPosition);
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(_duration, _delta);
}

// Needs no start position: the negated delta leads back from wherever the node is when the reverse
// starts.
MoveBy* MoveBy::reverse() const {
    return MoveBy::create(_duration, -_delta);
}

// --- MoveTo ------------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->_endPosition = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at every start, so running the action again sets out from the node's position at that
    // time.
    _startPosition = target->getPosition();
}

void MoveTo::update(float t) {
    if (!_target) return;
    _target->setPosition(lerpTo(_startPosition, _endPosition, t));
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(_duration, _endPosition);
}

// --- JumpBy ------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    // Zero is allowed and gives a plain straight move.
    if (jumps < 0) {
        ENGINE_LOGE(kLogTag, "JumpBy: negative number of jumps %d", jumps);
        return nullptr;
    }
    auto* action = new JumpBy();
    action->initWithDuration(duration);
    action->_delta = delta;
    action->_height = height;
    action->_jumps = jumps;
    action->autorelease();
    return action;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    Vec2 offset = t == 1.0f ? _delta : _delta * t;
    // The hop is added to the straight line. With delta (100, 0), height 40 and 2 jumps, t = 0.25
    // gives the offset (25, 40). At t = 1 the phase is 0, so the offset is exactly the delta.
    offset.y += hopHeight(_height, _jumps, t);
    stackPosition(_target, offset, &_startPosition, &_previousPosition);
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(_duration, _delta, _height, _jumps);
}

JumpBy* JumpBy::reverse() const {
    // Height and jump count stay as they are, because each parabola is symmetric and the hops look
    // the same from either end.
    return JumpBy::create(_duration, -_delta, _height, _jumps);
}

// --- JumpTo ------------------------------------------------------------------------------------

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    if (jumps < 0) {
        ENGINE_LOGE(kLogTag, "JumpTo: negative number of jumps %d", jumps);
        return nullptr;
    }
    auto* action = new JumpTo();
    action->initWithDuration(duration);
    action->_endPosition = position;
    action->_height = height;
    action->_jumps = jumps;
    action->autorelease();
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
}

void JumpTo::update(float t) {
    if (!_target) return;
    Vec2 position = lerpTo(_startPosition, _endPosition, t);
    // Left out at the end so the position stays exactly what lerpTo() returned, the end position.
    if (t != 1.0f) position.y += hopHeight(_height, _jumps, t);
    _target->setPosition(position);
}

// The copy carries the end position but no start, which it reads when it is itself started.
JumpTo* JumpTo::clone() const {
    return JumpTo::create(_duration, _endPosition, _height, _jumps);
}

// --- BezierBy ----------------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new BezierBy();
    action->initWithDuration(duration);
    action->_config = config;
    action->autorelease();
    return action;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target->getPosition();
}

void BezierBy::update(float t) {
    if (!_target) return;
    // The curve starts from zero because the configuration holds offsets; stackPosition() then
    // adds the real start.
    const Vec2 offset = t == 1.0f ? _config.endPosition : bezierAt(Vec2::zero(), _config, t);
    stackPosition(_target, offset, &_startPosition, &_previousPosition);
}

BezierBy* BezierBy::clone() const {
    return BezierBy::create(_duration, _config);
}

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end: seen from the end, the old start is at -end.
    BezierConfig reversed;
    // The control points swap places because the walk meets them in the opposite order. With
    // points (0, 50) and (100, 50) and end (100, 0), the reverse has (0, 50), (-100, 50) and end
    // (-100, 0).
    reversed.controlPoint1 = _config.controlPoint2 - _config.endPosition;
    reversed.controlPoint2 = _config.controlPoint1 - _config.endPosition;
    reversed.endPosition = -_config.endPosition;
    return BezierBy::create(_duration, reversed);
}

// --- BezierTo ----------------------------------------------------------------------------------

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo();
    action->initWithDuration(duration);
    action->_config = config;
    action->autorelease();
    return action;
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
}

void BezierTo::update(float t) {
    if (!_target) return;
    // Here the configuration is in the node's own position space, so only the start moves with the
    // node. The control points stay put, and the shape of the curve depends on where the node sets
    // out.
    _target->setPosition(t == 1.0f ? _config.endPosition : bezierAt(_startPosition, _config, t));
}

BezierTo* BezierTo::clone() const {
    return BezierTo::create(_duration, _config);
}

}  // namespace engine
