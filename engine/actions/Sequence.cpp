/*
 * Plays actions in order on one target by mapping the sequence's own progress onto the action
 * whose turn it is. createWithVector stores the running total of durations, and update compares
 * the elapsed time with these ends, finishing what has been passed and then driving the current
 * action. _next and _nextStarted carry the position between updates and tell stop whether an
 * action is still open.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"

namespace engine {

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createWithVector({first, second});
}

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) {
        ENGINE_LOGE("Action", "Sequence: no actions");
        return nullptr;
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            ENGINE_LOGE("Action", "Sequence: action %zu is null", i);
            return nullptr;
        }
    }
    auto* sequence = new Sequence();
    // Durations 1, 0 and 2 give the ends 1, 1 and 3.
    float total = 0.0f;
    for (FiniteTimeAction* action : actions) {
        sequence->_actions.emplace_back(action);
        total += action->getDuration();
        sequence->_ends.push_back(total);
    }
    sequence->initWithDuration(total);
    sequence->autorelease();
    return sequence;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Starts no action yet: update does it when the turn comes, so each reads the node as the
    // previous one left it.
    _next = 0;
    _nextStarted = false;
}

void Sequence::stop() {
    if (_next < _actions.size() && _nextStarted) {
        // Cleared before the call, so a nested stop does not stop the same action twice.
        _nextStarted = false;
        _actions[_next]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const size_t count = _actions.size();
    const float time = t * _duration;
    // Finish every action whose end has been reached. The last one only at t == 1 exactly, so
    // an overshooting ease keeps driving it instead of finishing the sequence early.
    while (_target && _next < count) {
        const bool reached = _next + 1 == count ? t == 1.0f : time >= _ends[_next];
        if (!reached) break;
        FiniteTimeAction* action = _actions[_next].get();
        // An action that was jumped over in one step has not been started yet, and still needs its
        // start before the finish.
        if (!_nextStarted) action->startWithTarget(_target);
        _nextStarted = true;
        action->update(1.0f);
        if (!_target) return;  // a callback removed this sequence; the stop already ran
        // The position moves on before stop is called, so if that call ends the sequence, the
        // finished action is not stopped again.
        _nextStarted = false;
        ++_next;
        action->stop();
    }
    if (!_target || _next == count) return;
    FiniteTimeAction* current = _actions[_next].get();
    const float length = current->getDuration();
    // Instants only act when finished above.
    if (length <= 0.0f) return;
    if (!_nextStarted) {
        current->startWithTarget(_target);
        _nextStarted = true;
        if (!_target) return;
    }
    const float start = _ends[_next] - length;
    // With durations 1, 0 and 2, t = 0.5 is time 1.5: the first two are finished above and the
    // third gets (1.5 - 1) / 2 = 0.25.
    current->update((time - start) / length);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    return cloneActions(_actions, &copies) ? createWithVector(copies) : nullptr;
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(_actions.size());
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* action = (*it)->reverse();
        if (!action) return nullptr;
        reversed.push_back(action);
    }
    return createWithVector(reversed);
}

}  // namespace engine
