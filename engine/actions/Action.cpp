/*
 * Supplies the default behaviour of actions and the timing of interval and instant actions.
 * Starting resets the progress, step turns frame time into a progress value, and update,
 * overridden by subclasses, applies that value to the target. Base versions of clone and reverse
 * log an error and return nullptr, so callers must check the result.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr const char* kLogTag = "Action";
}

Action::Action() {
    ActionManager::getInstance();
}

Action* Action::clone() const {
    ENGINE_LOGE(kLogTag, "this action cannot be copied");
    return nullptr;
}

Action* Action::reverse() const {
    ENGINE_LOGE(kLogTag, "this action has no reverse");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() {
    // Only _target is cleared; _originalTarget stays for comparison.
    _target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

FiniteTimeAction* FiniteTimeAction::clone() const {
    ENGINE_LOGE(kLogTag, "this timed action cannot be copied");
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    ENGINE_LOGE(kLogTag, "this timed action has no reverse");
    return nullptr;
}

void ActionInterval::initWithDuration(float duration) {
    // Also maps NaN to 0: a bad length must not leave the action unfinishable.
    _duration = duration > 0.0f ? duration : 0.0f;
    _elapsed = 0.0f;
    _firstTick = true;
}

// A zero duration passes this test even before the first step, so it has to be asked after step,
// once update(1) has run.
bool ActionInterval::isDone() const {
    return _elapsed >= _duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

// With a duration of 1 and frames of 0.5 s, the steps apply 0, 0.5 and 1, and the third one
// finishes. A negative dt counts as 0, so progress never runs backwards. A zero duration takes the
// first branch below and is never divided by.
void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += std::max(dt, 0.0f);
    }
    // Exactly 1 once the time is up (also for a zero-length interval at its first step), so
    // every action lands on its target value however far the step jumped past the end.
    update(_elapsed >= _duration ? 1.0f : _elapsed / _duration);
}

ActionInterval* ActionInterval::clone() const {
    ENGINE_LOGE(kLogTag, "this interval action cannot be copied");
    return nullptr;
}

ActionInterval* ActionInterval::reverse() const {
    ENGINE_LOGE(kLogTag, "this interval action has no reverse");
    return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Clearing the flag lets the same action run again after it has finished.
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1.0f);
}

ActionInstant* ActionInstant::clone() const {
    ENGINE_LOGE(kLogTag, "instant actions cannot be copied unless they say so");
    return nullptr;
}

ActionInstant* ActionInstant::reverse() const {
    ENGINE_LOGE(kLogTag, "instant actions have no reverse unless they say so");
    return nullptr;
}

// Stops at the first action that cannot be copied, leaving the earlier copies in outCopies. The
// list holds plain pointers, so a caller that keeps the copies must retain them.
bool cloneActions(const std::vector<RefPtr<FiniteTimeAction>>& actions, std::vector<FiniteTimeAction*>* outCopies) {
    outCopies->clear();
    outCopies->reserve(actions.size());
    for (const auto& action : actions) {
        FiniteTimeAction* copy = action->clone();
        if (!copy) return false;
        outCopies->push_back(copy);
    }
    return true;
}

}  // namespace engine
