#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs actions one after the other; its duration is the sum of theirs.
//
// Every action is started when the sequence reaches it and finished with exactly update(1)
// and stop() when the sequence passes its end, in order, so an instant between two actions
// fires exactly once, even when one big step jumps over several actions. The sequence itself
// is finished by update(1). An action that a callback stopped (by removing the sequence) ends
// the walk at once: nothing after it runs.
//
// Eases that overshoot (back, elastic) extrapolate the running action; an action already
// passed is not rewound when the curve comes back.
class Sequence : public ActionInterval {
public:
    // One or more actions. A missing (null) action, or none at all, logs an error and gives
    // nullptr. Returns an autoreleased action.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest*... rest) {
        return createWithVector({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Copies / reverses every action (the reverse runs them backwards in reverse order); gives
    // nullptr, with the failing action's error line, when one of them cannot.
    Sequence* clone() const override;
    Sequence* reverse() const override;

    size_t getActionCount() const { return _actions.size(); }
    FiniteTimeAction* getActionAt(size_t index) const { return _actions[index].get(); }

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<float> _ends;  // cumulative end time of each action
    size_t _next = 0;          // the first action not finished yet
    bool _nextStarted = false;
};

}  // namespace engine
