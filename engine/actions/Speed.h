#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action faster (speed > 1) or slower (< 1) by scaling every step. The speed may be
// changed while running; a negative speed counts as 0 (time does not run backwards).
class Speed : public Action {
public:
    // A null action logs an error and gives nullptr. Returns an autoreleased action.
    static Speed* create(Action* action, float speed);

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    Action* getInnerAction() const { return _inner.get(); }

    bool isDone() const override { return _inner->isDone(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // nullptr when the action cannot be copied / reversed.
    Speed* clone() const override;
    Speed* reverse() const override;

private:
    RefPtr<Action> _inner;
    float _speed = 1.0f;
    bool _innerRunning = false;
};

}  // namespace engine
