// HZBase: identity, the callback hooks, entry and exit, capabilities, properties and
// callbacks. The other concerns live in HZBaseTouch.cpp, HZBaseLooks.cpp,
// HZBaseSavedState.cpp, HZBaseActions.cpp, HZBaseFollowing.cpp and HZBaseClone.cpp.
#include "framework/node/HZBase.h"

#include <string>

#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"

using engine::Color3B;
using engine::Node;
using engine::Rect;
using engine::RefPtr;

// Shared by all nodes in the process, so whoever claims it must also release it; a value left
// behind would keep other fingers from being accepted.
int HZBase::globalMovingTouchId = -1;
int HZBase::s_endTouchIdCounter = 0;

namespace {

// Runs a copy of `callback`: a callback may replace or clear itself (or its node's other
// callbacks) while it runs, which would destroy the closure under its own feet.
template <typename Callback, typename... Args>
auto callHeld(const Callback& callback, Args... args) {
    Callback held = callback;
    return held(args...);
}

}  // namespace

HZBase::HZBase() = default;

// Releases the global touch claim only if this node's own touch holds it; the test for -1 keeps an
// idle node from matching an unclaimed id.
HZBase::~HZBase() {
    // The engine node may already be torn down here (depending on the order of the bases), so
    // only what this object stored itself is used.
    if (_touch.touchId() != -1 && globalMovingTouchId == _touch.touchId()) globalMovingTouchId = -1;
    // Scheduled tasks are keyed by this object's address, so any left behind would run on freed
    // memory.
    if (_taskScheduler) _taskScheduler->unscheduleAllForTarget(schedulerTarget());
    if (_listenerDispatcher) {
        if (_touchListener) _listenerDispatcher->removeEventListener(_touchListener.get());
        if (_touchesListener) _listenerDispatcher->removeEventListener(_touchesListener.get());
    }
    // Callbacks may capture objects that point back here: drop them while we still exist.
    _onTouchAble = nullptr;
    _onClick = nullptr;
    _onDoubleClick = nullptr;
    _onWillMoveTo = nullptr;
    _onMoving = nullptr;
    _onMoveEnded = nullptr;
    _onSelected = nullptr;
    _onTouchEnded = nullptr;
    _onTouchCancelled = nullptr;
    _userRef = nullptr;
    _followingNode = nullptr;
}

// Takes a snapshot of the children, so a caller can loop over it while the tree changes. A child
// removed in the meantime stays alive until the returned vector is gone.
std::vector<RefPtr<Node>> HZBase::retainedChildren(const Node* node) {
    std::vector<RefPtr<Node>> out;
    if (!node) return out;
    out.reserve(node->getChildren().size());
    for (Node* child : node->getChildren()) out.emplace_back(child);
    return out;
}

// --- identity --------------------------------------------------------------------------------

Node* HZBase::nodeInstance() const {
    // Only a successful cast is cached. A call made too early, before the full object exists, gets
    // null and the next call tries again.
    if (!_nodeInstance) _nodeInstance = dynamic_cast<Node*>(const_cast<HZBase*>(this));
    return _nodeInstance;
}

int HZBase::nodeHZInstanceType(const Node* node) {
    const HZBase* base = convertToHZBase(node);
    return base ? base->hzInstanceType() : kHZInstanceNone;
}

int HZBase::getHZInstanceType() const {
    return nodeHZInstanceType(nodeInstance());
}

HZBase* HZBase::convertToHZBase(Node* node) {
    return dynamic_cast<HZBase*>(node);
}

const HZBase* HZBase::convertToHZBase(const Node* node) {
    return dynamic_cast<const HZBase*>(node);
}

// --- callback hooks --------------------------------------------------------------------------

bool HZBase::doEventTouchAble(Node* node, HZTouchEvent* event) {
    // With no callback set, the touch is accepted.
    return _onTouchAble ? callHeld(_onTouchAble, node, event) : true;
}

void HZBase::doEventClick(Node* node, HZTouchEvent* event) {
    if (_onClick) callHeld(_onClick, node, event);
}

void HZBase::doEventDblClick(Node* node, HZTouchEvent* event) {
    if (_onDoubleClick) callHeld(_onDoubleClick, node, event);
}

// Without a callback the move is allowed, so a node made movable by setMoveAble alone can be
// dragged.
bool HZBase::doEventWillMoveTo(Node* node, HZTouchEvent* event) {
    return _onWillMoveTo ? callHeld(_onWillMoveTo, node, event) : true;
}

void HZBase::doEventMoving(Node* node, HZTouchEvent* event) {
    if (_onMoving) callHeld(_onMoving, node, event);
}

void HZBase::doEventMoveEnded(Node* node, HZTouchEvent* event) {
    if (_onMoveEnded) callHeld(_onMoveEnded, node, event);
}

void HZBase::doEventSelected(Node* node, bool selected) {
    if (_onSelected) callHeld(_onSelected, node, selected);
}

void HZBase::doEventTouchEnded(Node* node, HZTouchEvent* event) {
    if (_onTouchEnded) callHeld(_onTouchEnded, node, event);
}

void HZBase::doEventTouchCancelled(Node* node, HZTouchEvent* event) {
    if (_onTouchCancelled) callHeld(_onTouchCancelled, node, event);
}

void HZBase::doOnEnter() {
    autoAddTouchEventListener();
}

// With auto-register off, listeners added by hand stay in place and the touch state is kept, so
// their owner has to remove them.
void HZBase::doOnExit() {
    if (!_autoRegisterTouchEventListener) return;
    resetVariable();
    removeTouchEventListener();
}

// --- capabilities and callbacks ----------------------------------------------------------------

void HZBase::setClickAble(bool on) {
    _clickAble = on;
    Node* node = nodeInstance();
    if (on && node && node->isRunning()) autoAddTouchEventListener();
}

void HZBase::setMoveAble(bool on) {
    _moveAble = on;
    Node* node = nodeInstance();
    if (on && node && node->isRunning()) autoAddTouchEventListener();
}

void HZBase::setZoomAble(bool on) {
    _zoomAble = on;
    Node* node = nodeInstance();
    if (on && node && node->isRunning()) autoAddTouchEventListener();
}

void HZBase::setRotateAble(bool on) {
    _rotateAble = on;
    Node* node = nodeInstance();
    if (on && node && node->isRunning()) autoAddTouchEventListener();
}

// The flag is recomputed from both click callbacks, so clearing one keeps the node clickable while
// the other is set. Clearing both also overrides an earlier setClickAble(true).
void HZBase::setOnClick(TouchCallback callback) {
    _onClick = std::move(callback);
    setClickAble(_onClick || _onDoubleClick);
}

void HZBase::setOnDoubleClick(TouchCallback callback) {
    _onDoubleClick = std::move(callback);
    setClickAble(_onClick || _onDoubleClick);
}

// Move-able follows the three move callbacks together, in the same way as click-able follows its
// two.
void HZBase::setOnWillMoveTo(TouchQueryCallback callback) {
    _onWillMoveTo = std::move(callback);
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void HZBase::setOnMoving(TouchCallback callback) {
    _onMoving = std::move(callback);
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void HZBase::setOnMoveEnded(TouchCallback callback) {
    _onMoveEnded = std::move(callback);
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void HZBase::setTouchSwallowsTouches(bool swallow) {
    _swallowsTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

// Without a listener the value is just stored, and addTouchEventListener picks it up later. With
// fixed-priority listeners, a change from 5 to 3 updates them in place, while 5 to 0 registers
// them anew.
void HZBase::setTouchPriority(int priority) {
    const bool hasListener = _touchListener || _touchesListener;
    // A node registered in scene-graph order keeps that order.
    if (_touchPriority == 0 && hasListener) return;
    _touchPriority = priority;
    if (!hasListener) return;
    if (priority == 0) {
        // The dispatcher has no fixed priority 0: go back to scene-graph order by registering
        // again.
        const bool oneByOne = _touchListener, allAtOnce = _touchesListener;
        removeTouchEventListener();
        addTouchEventListener(oneByOne, allAtOnce);
        return;
    }
    if (_touchListener) _listenerDispatcher->setPriority(_touchListener.get(), priority);
    if (_touchesListener) _listenerDispatcher->setPriority(_touchesListener.get(), priority);
}

// Changes only the flag; listeners are neither added nor removed here. The recursion passes
// through HZBase children alone, so an HZBase node beneath a plain child is not reached.
void HZBase::setAutoRegisterTouchEventListener(bool on, bool recursive) {
    _autoRegisterTouchEventListener = on;
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        if (HZBase* base = convertToHZBase(child.get())) base->setAutoRegisterTouchEventListener(on, true);
    }
}

// A separate flag marks the rectangle as set, so even an empty one replaces the content rectangle
// in the hit test.
void HZBase::setCustomizeTouchRect(const Rect& rect, bool inNodeSpace) {
    _customizeTouchRect = rect;
    _customizeTouchRectInNodeSpace = inNodeSpace;
    _customizeTouchRectSet = true;
}

// The rectangle itself is kept and its getter still returns it; only the flag decides whether it
// is used.
void HZBase::cancelCustomizeTouchRect() {
    _customizeTouchRectSet = false;
}

// Both presets go through the virtual setters, so a node kind that overrides one sees the change.
void HZBase::noClickMoveEffect() {
    setClickEffect(false);
    setMoveEffect(false);
    setEffectColor(Color3B::white());
    setEffectOpacity(255);
    setEffectColorEnabled(false);
    setEffectOpacityEnabled(false);
}

// This is not quite the state of a new node: the opacity becomes 180 here, while the field starts
// at 200.
void HZBase::defaultClickMoveEffect() {
    setClickEffect(true);
    setMoveEffect(true);
    setEffectColor(Color3B::gray());
    setEffectOpacity(180);
    setEffectColorEnabled(true);
    setEffectOpacityEnabled(true);
}
