#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/scene/ActionRunner.h"

namespace engine {

class Action;
class Node;

// Runs actions, grouped by the node they drive, in the order the nodes first got an action.
//
// Ownership: the manager retains every action it runs and releases it when the action is done
// or removed. It does NOT own the nodes: a node must call removeAllActionsFromTarget(this)
// when it is cleaned up and in its destructor. While a node's actions are being stepped the
// manager holds an extra reference to it, so a callback may remove the node from its parent or
// release it without pulling the node away under the running action.
//
// Changes made from inside update() (by an action's callback or by any code it calls):
// - an action added during update() is started at once but stepped from the next update();
// - a removed action is stopped at once and never stepped again, also within this update();
// - a done action is stopped and removed exactly once;
// - pausing a target stops stepping its remaining actions for this update.
// Removing an action stops it (stop() is called once), whether or not it was done.
//
// The engine's manager (getInstance()) is the action runner of the engine context: nodes run
// their actions through it, and the context's scheduler steps it every frame at system
// priority. Other managers can be made and stepped by hand.
class ActionManager final : public ActionRunner {
public:
    // The engine context's manager: made, installed and scheduled on first use, which is at
    // the latest when the first action is constructed. Never destroyed. Main thread.
    static ActionManager* getInstance();

    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (action->startWithTarget(target)) and runs it from the next
    // update(). `paused` only applies to a target the manager does not know yet; a known target
    // (one with actions, or one paused by pauseTarget even before it had any) keeps its paused
    // state. Adding an action that is running (on any target,
    // also inside another action), a null action or a null target logs an error and changes
    // nothing; a finished or removed action may be added again.
    void addAction(Action* action, Node* target, bool paused) override;

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target) override;
    // Looks the action up under its original target.
    void removeAction(Action* action) override;
    // Removes the first action with that tag on that target.
    void removeActionByTag(int tag, Node* target) override;
    void removeAllActionsByTag(int tag, Node* target) override;

    // The first running action with that tag on that target, or nullptr.
    Action* getActionByTag(int tag, const Node* target) const override;
    // Counts the actions started on the target and not yet removed (also those added during
    // the current update()).
    size_t getNumberOfRunningActionsInTarget(const Node* target) const override;
    size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const override;

    // A pause is remembered also for a target without actions, until resumeTarget or
    // removeAllActionsFromTarget (which forgets the target, as the scheduler's
    // unscheduleAllForTarget does).
    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    bool isTargetPaused(const Node* target) const;
    // Pauses every target that has running actions and is not paused yet; returns them so the
    // caller can resume exactly those. The pointers are not retained.
    std::vector<Node*> pauseAllRunningActions();
    void resumeTargets(const std::vector<Node*>& targets);

    // Steps every action of every target that is not paused by `dt` seconds.
    void update(float dt);

private:
    struct Slot {
        Action* action;    // retained; nullptr once removed (compacted after update)
        uint64_t addedIn;  // update serial at the time of adding
    };
    struct Element {
        Node* target;
        std::vector<Slot> slots;
        bool paused = false;
        bool detached = false;  // removed from the map while an update was running
    };

    Element* findElement(const Node* target) const;
    // Takes the element out of the look-up (and frees it unless an update runs), moving its
    // actions to `outActions` for the caller to stop and release.
    void detachElement(Element* element, std::vector<Action*>* outActions);
    // Removes one action: stops and releases it.
    void removeSlotAt(Element* element, size_t index);
    // Frees detached elements and drops empty slots and empty, unpaused elements.
    void compact();

    std::vector<Element*> _elements;  // insertion order
    std::unordered_map<const Node*, Element*> _byTarget;
    uint64_t _updateSerial = 0;
    int _updateDepth = 0;
    bool _needsCompaction = false;
    size_t _detachedCount = 0;  // detached elements not yet freed by compact()
};

}  // namespace engine
