#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// The base of everything a node can run.
//
// Life of an action, as the action manager drives it:
//   startWithTarget(node)  once, when the action is added (reads the node's start state);
//   step(dt)               once per frame while the target is not paused;
//   isDone()               asked after every step; when true the manager calls
//   stop()                 exactly once, and drops the action.
// An action removed before it is done is also stopped once. stop() detaches the target, so an
// action never touches a node after it stopped; update() on a detached action does nothing.
//
// Copies: clone() gives a fresh, not-started action with the same parameters (autoreleased),
// or nullptr with one error line where a copy cannot be made. reverse() gives the action that
// undoes this one (autoreleased) or nullptr with one error line where none is defined.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const;
    virtual Action* reverse() const;

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by `dt` seconds of game time.
    virtual void step(float dt);
    // Applies progress `t`: 0 is the start, 1 the end. Eases may pass values slightly outside
    // [0, 1] (back, elastic); actions extrapolate there.
    virtual void update(float t);

    // The node being driven right now (nullptr before start and after stop).
    Node* getTarget() const { return _target; }
    // Normally the node the action was started on; a targeted action drives another node.
    void setTarget(Node* target) { _target = target; }
    // The node that runs the action, kept after stop for the manager's bookkeeping. It is not
    // retained: compare it, never dereference it after the action stopped.
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    // Makes sure the engine's action manager exists, so a node can run the action.
    Action();
    ~Action() override = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
};

// An action with a length in seconds (0 for instants).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }

    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

// Copies of `actions` in order (each autoreleased); false when one cannot be copied.
bool cloneActions(const std::vector<RefPtr<FiniteTimeAction>>& actions, std::vector<FiniteTimeAction*>* outCopies);

// An action that spreads its work over its duration: step() accumulates elapsed time and
// calls update(elapsed / duration), clamped to [0, 1]. The first step after start only applies
// t = 0 (the frame that added the action already spent its time), so a 1 s action finishes one
// frame after a second has been stepped. When elapsed reaches the duration the step applies
// exactly update(1), however far the step jumped past the end, and isDone() becomes true.
class ActionInterval : public FiniteTimeAction {
public:
    float getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override;
    ActionInterval* reverse() const override;

protected:
    ActionInterval() = default;
    // Negative (and NaN) durations count as 0.
    void initWithDuration(float duration);

    float _elapsed = 0.0f;
    bool _firstTick = true;
};

// An action that happens at once: its first step applies update(1) and it is done. Subclasses
// act in update(). The default clone() and reverse() of an instant log an error and give
// nullptr: an instant that can be copied says so by overriding them.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInstant* clone() const override;
    ActionInstant* reverse() const override;

protected:
    ActionInstant() = default;

    bool _done = false;
};

}  // namespace engine
