#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action `times` times in a row; its duration is times × the action's.
//
// Between two cycles the action is finished (update(1), stop()) and started again on the
// same target, so relative actions continue from where the last cycle ended and absolute ones
// start over. The cycle count comes from the progress itself (t × times), not from summed
// steps, so no time drifts: after `times` cycles the action has seen exactly `times` finishes,
// and the target ends exactly where the last finish put it, whatever the frame steps.
class Repeat : public ActionInterval {
public:
    // A null action logs an error and gives nullptr; 0 times does nothing. Returns an
    // autoreleased action.
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // nullptr when the action cannot be copied / reversed.
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return _inner.get(); }
    unsigned getTimes() const { return _times; }

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 0;
    unsigned _completed = 0;
    bool _innerRunning = false;
};

// Runs an action again and again, never done. Each cycle ends with the action's own last
// step (update(1)); the time a step ran past the end of a cycle is carried into the next
// cycle, so cycles do not drift against the clock. An action without length runs once per
// step. Not a finite action: it cannot go into a sequence; Speed and the manager take it.
class RepeatForever : public Action {
public:
    // A null action logs an error and gives nullptr. Returns an autoreleased action.
    static RepeatForever* create(ActionInterval* action);

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<ActionInterval> _inner;
    bool _innerRunning = false;
};

}  // namespace engine
