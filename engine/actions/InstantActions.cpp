/*
 * Performs one-off changes on a node, each in update(), which ignores its progress argument and
 * does nothing without a target. The instances hold only their settings, so copies and reverses
 * are simply new objects built through create(). The actions that can lead to their own removal
 * take extra references before they act.
 */
#include "engine/actions/InstantActions.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Returns the concrete type so factories can finish in one expression. The caller gets no
// reference of its own and must retain the action to keep it.
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return Show::create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return Hide::create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return ToggleVisibility::create();
}
// Toggling is its own undo: a second toggle restores the visibility the first one changed.
ToggleVisibility* ToggleVisibility::reverse() const {
    return ToggleVisibility::create();
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->_position = position;
    return autoreleased(action);
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}
Place* Place::clone() const {
    return Place::create(_position);
}
// Places at the same position again; where the node stood before is not recorded, so it is not
// restored.
Place* Place::reverse() const {
    return Place::create(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->_cleanup = cleanup;
    return autoreleased(action);
}
void RemoveSelf::update(float) {
    if (!_target) return;
    // Cleanup stops this action, which detaches _target: keep the node for the call.
    RefPtr<Node> target(_target);
    // Uses the local reference, since _target may already be cleared while the removal is under
    // way.
    target->removeFromParentAndCleanup(_cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    // Refused here so that update() can call the function without testing it; calling an empty
    // std::function throws.
    if (!function) {
        ENGINE_LOGE("Action", "CallFunc: empty function");
        return nullptr;
    }
    auto* action = new CallFunc();
    action->_function = std::move(function);
    return autoreleased(action);
}
void CallFunc::update(float) {
    if (!_target) return;
    // The function may remove this action, which releases it: keep it (and so the function)
    // alive for the call.
    RefPtr<CallFunc> self(this);
    _function();
}
// The copy gets its own std::function, but anything captured by pointer or reference is still
// shared with the original.
CallFunc* CallFunc::clone() const {
    return CallFunc::create(_function);
}
CallFunc* CallFunc::reverse() const {
    return CallFunc::create(_function);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) {
        ENGINE_LOGE("Action", "CallFuncN: empty function");
        return nullptr;
    }
    auto* action = new CallFuncN();
    action->_function = std::move(function);
    return autoreleased(action);
}
void CallFuncN::update(float) {
    if (!_target) return;
    RefPtr<CallFuncN> self(this);
    // Holds the node as well as the action, because the function receives the node and may release
    // it or remove this action while still using it.
    RefPtr<Node> target(_target);
    _function(target.get());
}
CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(_function);
}
CallFuncN* CallFuncN::reverse() const {
    return CallFuncN::create(_function);
}

}  // namespace engine
