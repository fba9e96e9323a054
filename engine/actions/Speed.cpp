/*
 * Changes the pace of another action by scaling the time passed to it. Start, stop and step are
 * forwarded to the inner action, which keeps its own progress.
 */
#include "engine/actions/Speed.h"

#include "engine/base/Log.h"

namespace engine {

Speed* Speed::create(Action* action, float speed) {
    if (!action) {
        ENGINE_LOGE("Action", "Speed: action is null");
        return nullptr;
    }
    auto* wrapper = new Speed();
    wrapper->_inner = action;
    wrapper->_speed = speed;
    wrapper->autorelease();
    return wrapper;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
    _innerRunning = true;
}

void Speed::stop() {
    if (_innerRunning) {
        // Cleared first, so a nested stop does not reach the inner action twice.
        _innerRunning = false;
        _inner->stop();
    }
    Action::stop();
}

void Speed::step(float dt) {
    if (!_target) return;
    // Speed 2 turns a step of 0.1 into 0.2. Zero or a negative speed holds the action in place
    // with steps of 0; it does not play backwards.
    _inner->step(_speed > 0.0f ? dt * _speed : 0.0f);
}

Speed* Speed::clone() const {
    Action* copy = _inner->clone();
    return copy ? Speed::create(copy, _speed) : nullptr;
}

Speed* Speed::reverse() const {
    Action* reversed = _inner->reverse();
    // The speed keeps its sign, as the inner action carries the reversal.
    return reversed ? Speed::create(reversed, _speed) : nullptr;
}

}  // namespace engine
