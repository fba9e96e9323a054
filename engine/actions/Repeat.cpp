#include "engine/actions/Repeat.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

// --- Repeat ------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        ENGINE_LOGE("Action", "Repeat: action is null");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->_inner = action;
    repeat->_times = times;
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerRunning = false;
    if (_times == 0) return;
    _inner->startWithTarget(target);
    _innerRunning = true;
}

void Repeat::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!_target || _times == 0) return;
    // In double: t × times must not round up to the next cycle before t reaches it.
    const double progress = static_cast<double>(t) * _times;
    while (_completed < _times) {
        // The last cycle finishes at t == 1 exactly; beyond 1 an overshooting ease keeps
        // driving it.
        const bool reached = _completed + 1 == _times ? t == 1.0f : progress >= _completed + 1.0;
        if (!reached) break;
        _inner->update(1.0f);
        if (!_target) return;  // a callback removed this repeat; the stop already ran
        ++_completed;
        _innerRunning = false;
        _inner->stop();
        if (_completed == _times) return;
        _inner->startWithTarget(_target);
        _innerRunning = true;
    }
    // Actions without length only act when finished.
    if (_inner->getDuration() <= 0.0f) return;
    _inner->update(static_cast<float>(progress - _completed));
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* copy = _inner->clone();
    return copy ? Repeat::create(copy, _times) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = _inner->reverse();
    return reversed ? Repeat::create(reversed, _times) : nullptr;
}

// --- RepeatForever -----------------------------------------------------------------------------

namespace {
// With a huge step and a tiny cycle, the cycles beyond this many are skipped (the remainder
// is kept), so one frame never runs unbounded work.
constexpr int kMaxCyclesPerStep = 1000;
}  // namespace

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        ENGINE_LOGE("Action", "RepeatForever: action is null");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->_inner = action;
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
    _innerRunning = true;
}

void RepeatForever::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    ActionInterval* inner = _inner.get();
    inner->step(dt);
    int cycles = 0;
    while (_target && inner->isDone()) {
        float leftover = inner->getElapsed() - inner->getDuration();
        _innerRunning = false;
        inner->stop();
        if (!_target) return;
        inner->startWithTarget(_target);
        _innerRunning = true;
        // Without length the action would finish again at once: it waits for the next step.
        if (inner->getDuration() <= 0.0f) return;
        if (++cycles >= kMaxCyclesPerStep) leftover = std::fmod(leftover, inner->getDuration());
        inner->step(0.0f);  // the first tick: t = 0
        if (!_target || leftover <= 0.0f) return;
        inner->step(leftover);
    }
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* copy = _inner->clone();
    return copy ? RepeatForever::create(copy) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    return reversed ? RepeatForever::create(reversed) : nullptr;
}

}  // namespace engine
