#pragma once

#include <cstddef>

namespace engine {

class Action;
class Node;

// How a node has its actions run. The scene sits below the actions module, so nodes talk to
// this interface; the actions module's ActionManager implements it and installs itself in the
// engine context before the first action exists (see ActionManager::getInstance). Until then
// no node can have an action, and a node with no runner answers "none".
//
// The contract of each operation is the ActionManager's (engine/actions/ActionManager.h).
class ActionRunner {
public:
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsByTag(int tag, Node* target) = 0;
    virtual Action* getActionByTag(int tag, const Node* target) const = 0;
    virtual size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;

protected:
    ~ActionRunner() = default;
};

}  // namespace engine
