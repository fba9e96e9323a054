#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// Runs an action on another node than the one running this action, for example to move a
// second node from within a sequence. The other node is retained until this action dies.
class TargetedAction : public ActionInterval {
public:
    // A null node or action logs an error and gives nullptr. Returns an autoreleased action.
    static TargetedAction* create(Node* target, FiniteTimeAction* action);

    Node* getForcedTarget() const { return _forcedTarget.get(); }
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Same other node, copied / reversed action; nullptr when that cannot be made.
    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;

private:
    RefPtr<Node> _forcedTarget;
    RefPtr<FiniteTimeAction> _inner;
    bool _innerRunning = false;
};

}  // namespace engine
