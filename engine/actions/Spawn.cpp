/*
 * Runs actions side by side on one target, each at its own pace within the longest duration.
 * startWithTarget starts them in list order, and update turns the shared progress into time and
 * divides it by each action's length. _running marks the actions still open: update clears a mark
 * when it finishes an action, and stop closes those that are left.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"

namespace engine {

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createWithVector({first, second});
}

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) {
        ENGINE_LOGE("Action", "Spawn: no actions");
        return nullptr;
    }
    float longest = 0.0f;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            ENGINE_LOGE("Action", "Spawn: action %zu is null", i);
            return nullptr;
        }
        longest = std::max(longest, actions[i]->getDuration());
    }
    auto* spawn = new Spawn();
    for (FiniteTimeAction* action : actions) spawn->_actions.emplace_back(action);
    spawn->_running.assign(actions.size(), false);
    spawn->initWithDuration(longest);
    spawn->autorelease();
    return spawn;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Starting an action may end the spawn, which clears _target; the rest are then not started.
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        _actions[i]->startWithTarget(target);
        _running[i] = true;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_running[i]) {
            _running[i] = false;
            _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float time = t * _duration;
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        // A finished action stays finished, even if an ease brings the time back below its length.
        if (!_running[i]) continue;
        FiniteTimeAction* action = _actions[i].get();
        const float length = action->getDuration();
        // The longest actions finish with the spawn, at t == 1 exactly, so an overshooting
        // ease keeps driving them.
        const bool reached = length >= _duration ? t == 1.0f : time >= length;
        if (reached) {
            action->update(1.0f);
            if (!_target) return;  // a callback removed this spawn; the stop already ran
            // Cleared after update(1) and before stop: a callback that removes the spawn during
            // update still finds the action open and gets it stopped, while a nested stop from
            // here on skips it.
            _running[i] = false;
            action->stop();
        } else if (length > 0.0f) {
            // With lengths 1 and 2, t = 0.25 is time 0.5, so they get 0.5 and 0.25. The length
            // check above keeps an instant that is not yet due from dividing by zero.
            action->update(time / length);
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    return cloneActions(_actions, &copies) ? createWithVector(copies) : nullptr;
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(_actions.size());
    for (const auto& action : _actions) {
        FiniteTimeAction* r = action->reverse();
        if (!r) return nullptr;
        // Played backwards, a shorter action ends with the spawn, so it starts late.
        const float wait = _duration - action->getDuration();
        // In a spawn of 3, an action of length 1 waits 2 and then runs reversed from 2 to 3. The
        // longest actions need no wait and are used directly.
        if (wait > 0.0f) r = Sequence::createWithTwoActions(DelayTime::create(wait), r);
        reversed.push_back(r);
    }
    return createWithVector(reversed);
}

}  // namespace engine
