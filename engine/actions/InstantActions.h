#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Vec2.h"

namespace engine {

// Instant actions: they act once, when reached, and take no time. Every factory returns an
// autoreleased action.
//
// Copies and reverses:
//   Show, Hide, ToggleVisibility, Place, CallFunc, CallFuncN  copy;
//   Show ↔ Hide and ToggleVisibility reverse into each other / themselves; Place, CallFunc and
//   CallFuncN reverse into a copy (a reversed sequence still places and calls);
//   RemoveSelf copies but has no reverse (logs an error, nullptr);
//   every other instant (ActionInstant's default) neither copies nor reverses: it logs an
//   error and gives nullptr.

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;
    Place* reverse() const override;

private:
    Vec2 _position;
};

// Removes the running node from its parent; with `cleanup` its actions (this one included)
// and scheduled callbacks are stopped too.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    bool _cleanup = true;
};

// Calls a function. The function may do anything to the node and its actions, including
// removing this action, the node from its parent, or releasing the node.
class CallFunc : public ActionInstant {
public:
    // An empty function logs an error and gives nullptr.
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

private:
    std::function<void()> _function;
};

// Calls a function with the node running the action.
class CallFuncN : public ActionInstant {
public:
    // An empty function logs an error and gives nullptr.
    static CallFuncN* create(std::function<void(Node*)> function);
    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

private:
    std::function<void(Node*)> _function;
};

}  // namespace engine
