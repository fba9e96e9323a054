#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs actions side by side, all started together; its duration is the longest of theirs.
// Each action is finished with exactly update(1) and stop() once, when its own time is up (an
// instant at the first update).
class Spawn : public ActionInterval {
public:
    // One or more actions. A missing (null) action, or none at all, logs an error and gives
    // nullptr. Returns an autoreleased action.
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest*... rest) {
        return createWithVector({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Copies / reverses every action; nullptr when one of them cannot. In the reverse, an
    // action shorter than the spawn waits first, so that all of them end together.
    Spawn* clone() const override;
    Spawn* reverse() const override;

    size_t getActionCount() const { return _actions.size(); }
    FiniteTimeAction* getActionAt(size_t index) const { return _actions[index].get(); }

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _running;  // started and not finished
};

}  // namespace engine
