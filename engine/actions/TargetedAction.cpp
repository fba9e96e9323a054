/*
 * Plays an inner action on a fixed node while the base class keeps the time against the node that
 * runs this action. The duration is taken from the inner action at creation, so the progress
 * handed to update() fits both.
 */
#include "engine/actions/TargetedAction.h"

#include "engine/base/Log.h"

namespace engine {

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        ENGINE_LOGE("Action", "TargetedAction: %s is null", target ? "action" : "target");
        return nullptr;
    }
    auto* targeted = new TargetedAction();
    targeted->_forcedTarget = target;
    targeted->_inner = action;
    targeted->initWithDuration(action->getDuration());
    targeted->autorelease();
    return targeted;
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(_forcedTarget.get());
    _innerRunning = true;
}

// The flag drops before the inner stop, so a stop() made from within it, or a second one later,
// does not stop the inner action twice.
void TargetedAction::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

// Does nothing before the start or after a stop.
void TargetedAction::update(float t) {
    if (!_target || !_innerRunning) return;
    _inner->update(t);
}

TargetedAction* TargetedAction::clone() const {
    FiniteTimeAction* copy = _inner->clone();
    return copy ? TargetedAction::create(_forcedTarget.get(), copy) : nullptr;
}

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* reversed = _inner->reverse();
    return reversed ? TargetedAction::create(_forcedTarget.get(), reversed) : nullptr;
}

}  // namespace engine
