/*
 * Implements the scene-graph node: a retained tree whose nodes have a lazily built transform,
 * cascaded colour and opacity, and a running state that gates actions, callbacks and listeners.
 * Setters store a value and mark it dirty; visit() then turns the dirty marks into flags,
 * refreshes the model-view, and draws the children around the node in z order. The addChild
 * overloads end in insertChild and removals go through detachChild, which keep the parent link,
 * the reference count and the enter and exit calls in step. Walks that run lifecycle callbacks use
 * a retained snapshot and recheck each child, because a callback may change the tree.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/MathUtil.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/platform/EngineContext.h"
#include "engine/renderer/Vertices.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"

namespace engine {

namespace {
constexpr const char* kTag = "Node";
// Process-wide so that any two arrivals compare, whichever parents they went through.
uint64_t s_orderOfArrival = 0;

// Scales one 0..255 channel by another, with 255 as the neutral factor. The product is formed in
// unsigned, since it can reach 65025, and the division truncates: 200 under a parent of 128 gives
// 25600 / 255 = 100.
uint8_t multiplyChannel(uint8_t value, uint8_t parent) {
    return static_cast<uint8_t>(static_cast<unsigned>(value) * parent / 255u);
}
}  // namespace

// _context is declared before the two service pointers in the class, so it is bound before they
// are read from it. Reordering those fields would break this.
Node::Node()
    : _context(sceneContext()), _scheduler(_context.getScheduler()), _eventDispatcher(_context.getEventDispatcher()) {}

Node::~Node() {
    // A node only dies when nothing holds it: no parent, not running. Its children lose their
    // parent without lifecycle calls (they cannot be running either).
    for (Node* child : _children) {
        // The back pointer goes before the reference does: a child that someone else still retains
        // lives on and must not point at a destroyed parent.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    if (ActionRunner* actions = getActionManager()) actions->removeAllActionsFromTarget(this);
    // Callbacks made by scheduleUpdate capture a raw `this`, so the registrations have to go
    // before the object does.
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
}

ActionRunner* Node::getActionManager() const {
    return _context.getActionRunner();
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        // Plain delete works here because the node has not been handed to the autorelease pool
        // yet.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

void Node::initFullScreen() {
    // With a design size of 960x640 the anchor ends up at (480, 320) in points, and a position of
    // (0, 0) still puts the lower-left corner on the parent's origin. The order of these setters
    // does not matter, as both the anchor and the size setter recompute the anchor in points.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Scenes and layers live on the director's screen (the same module; a plain node never asks).
    setContentSize(Director::getInstance()->getWinSize());
}

// --- tree ---------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z order the child already carries. A null child is passed on with 0 so that the
    // next overload reports it.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        ENGINE_LOGE(kTag, "addChild: null child");
        return;
    }
    addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        ENGINE_LOGE(kTag, "addChild: null child");
        return;
    }
    child->_tag = tag;
    insertChild(child, localZOrder);
}

// Goes straight to insertChild, so an override of the tag overload does not see children added by
// name. The tag is left as it was.
void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        ENGINE_LOGE(kTag, "addChild: null child");
        return;
    }
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (child->_parent) {
        ENGINE_LOGE(kTag, "addChild: the child already has a parent");
        return;
    }
    // Starting at this node also catches adding a node to itself. Without the check a detached
    // root could be hung below its own descendant, and walks along the parent chain would not end.
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->_parent) {
        if (ancestor == child) {
            ENGINE_LOGE(kTag, "addChild: a node cannot become its own descendant");
            return;
        }
    }
    // The tree's own reference, given back by detachChild or by the parent's destructor.
    child->retain();
    _children.push_back(child);
    // The child is appended out of place; sorting waits until a walk or visit needs the order, so
    // adding many children costs one sort.
    _reorderChildDirty = true;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++s_orderOfArrival;
    child->_parent = this;
    child->_transformUpdated = true;  // new parent: the model-view must be rebuilt

    // Also when this parent does not cascade: a child that comes from a cascading parent must
    // drop the colour it was shown in there.
    if (_cascadeColorEnabled || child->_displayedColor != child->_realColor) child->updateCascadeColor();
    // Example: a child of opacity 200 was shown at 100 under a cascading parent and now joins one
    // that does not cascade. 100 differs from 200, so it is recomputed with the neutral 255 and
    // shows 200 again.
    if (_cascadeOpacityEnabled || child->_displayedOpacity != child->_realOpacity) {
        child->updateCascadeOpacity();
    }

    if (_running) {
        // onEnter may remove the child again, which could drop its last reference; this one keeps
        // the checks below valid.
        RefPtr<Node> keep(child);
        child->onEnter();
        // Checked after onEnter because that callback may have moved the child elsewhere or
        // stopped it.
        if (_transitionFinished && child->_parent == this && child->_running) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // A removal asked for by the child's own exit callbacks is completed by the outer call.
    if (child->_detaching) return;
    // Exit callbacks may remove nodes (even this one or the child) or drop references.
    RefPtr<Node> keepSelf(this);
    RefPtr<Node> keepChild(child);
    // Set before the callbacks run, so that a removal of the same child from inside them returns
    // at the top instead of exiting it twice.
    child->_detaching = true;
    // The exit calls come while the child is still linked, so overrides can still reach the parent
    // and the scene.
    if (_running && child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->_detaching = false;
    // A callback may have taken the child away already.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end() || child->_parent != this) return;
    // Unlinked first, released last. keepChild still holds the child here, so a destructor
    // triggered by this removal runs only once the list and the parent pointer are consistent.
    _children.erase(it);
    child->_parent = nullptr;
    child->release();
}

// Removes at most one child, the first match in the current child order, even if several share the
// tag.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    for (const RefPtr<Node>& child : snapshotChildren()) {
        // The exit callbacks of an earlier child may have removed or re-parented a later one.
        // Children added by callbacks during the loop are not in the snapshot and stay.
        if (child->_parent == this) removeChild(child.get(), cleanup);
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // If the tree held the last reference, this node is gone when removeChild returns, so nothing
    // may touch its members after the call.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    _reorderChildDirty = true;
    // A new arrival number is given even when the z order is unchanged: with A and B both at 0,
    // reorderChild(A, 0) makes the order B, A. setLocalZOrder with an equal value returns early
    // instead.
    child->_orderOfArrival = ++s_orderOfArrival;
    child->_localZOrder = localZOrder;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // std::sort is not stable, but arrival numbers differ between siblings, so equal z orders
    // still get one definite order.
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// Copies the list with a reference to each child, so callbacks can change _children freely while
// the caller iterates. An entry may have left the tree by the time it is reached, hence the
// _parent checks in the callers.
std::vector<RefPtr<Node>> Node::snapshotChildren() {
    sortAllChildren();  // walks go in drawing order
    std::vector<RefPtr<Node>> snapshot;
    snapshot.reserve(_children.size());
    for (Node* child : _children) snapshot.emplace_back(child);
    return snapshot;
}

// --- z order --------------------------------------------------------------------------------

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    if (_parent) {
        // Through the parent, because its sort flag and the arrival number must change along with
        // the value.
        _parent->reorderChild(this, localZOrder);
    } else {
        // Without siblings there is nothing to sort; addChild(child) picks the value up later.
        _localZOrder = localZOrder;
    }
}

// Only stored: it affects neither the transform nor the sibling order, and it is not passed on to
// children.
void Node::setGlobalZOrder(float globalZOrder) {
    _globalZOrder = globalZOrder;
}

// --- transform ------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    if (_position == position) return;
    _position = position;
    markTransformDirty();
}

void Node::setPositionZ(float z) {
    if (_positionZ == z) return;
    _positionZ = z;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint == anchor) return;
    _anchorPoint = anchor;
    // Derived from anchor and size, so setContentSize has to refresh it too. Size 200x100 with
    // anchor (0.5, 0.5) gives (100, 50).
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (_contentSize == size) return;
    _contentSize = size;
    _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
    // The next visit reports this to the subtree as kFlagContentSizeDirty and then clears it.
    _contentSizeDirty = true;
    markTransformDirty();
}

// The scale setters all end in the two-argument overload, which holds the comparison and the dirty
// marking.
void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, _scaleY);
}
void Node::setScaleY(float scaleY) {
    setScale(_scaleX, scaleY);
}

void Node::setRotation(float degrees) {
    // Both skews are compared, since either may have been set on its own.
    if (_rotationSkewX == degrees && _rotationSkewY == degrees) return;
    _rotationSkewX = _rotationSkewY = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    if (_rotationSkewX == degrees) return;
    _rotationSkewX = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    if (_rotationSkewY == degrees) return;
    _rotationSkewY = degrees;
    markTransformDirty();
}

// Only the model-view needs refreshing on show. The local matrix depends on this node's own
// fields, whose setters mark it dirty even while the node is hidden.
void Node::setVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    // Skipped visits left the model-view stale.
    if (visible) _transformUpdated = true;
}

// Const because reads trigger it; the matrix and its flag are mutable. Example: position (100,
// 50), size 40x20, anchor (0.5, 0.5), scale 2, no rotation. The anchor is (20, 10) in points, a =
// d = 2, and the translation is (100 - 40, 50 - 20) = (60, 30), so the anchor lands on (100, 50).
void Node::rebuildTransform() const {
    float x = _position.x;
    float y = _position.y;
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // Clockwise on screen is negative in the y-up plane. The x axis turns by the y skew, the y
    // axis by the x skew.
    float a = _scaleX, b = 0.0f, c = 0.0f, d = _scaleY;
    // Unrotated nodes skip the trigonometry.
    if (_rotationSkewX != 0.0f || _rotationSkewY != 0.0f) {
        float radiansX = -degreesToRadians(_rotationSkewX);
        float radiansY = -degreesToRadians(_rotationSkewY);
        // At 90 degrees and scale 1 both angles are -pi/2, giving a = 0, b = -1, c = 1, d = 0: the
        // node's x axis points down, which is clockwise on screen.
        a = std::cos(radiansY) * _scaleX;
        b = std::sin(radiansY) * _scaleX;
        c = -std::sin(radiansX) * _scaleY;
        d = std::cos(radiansX) * _scaleY;
    }
    const Vec2& anchor = _anchorPointInPoints;
    // Written in place: only these entries ever differ from the identity.
    float* m = _transform.m;
    m[0] = a;
    m[1] = b;
    m[4] = c;
    m[5] = d;
    // The translation is chosen so that the anchor point maps exactly to (x, y); rotation and
    // scale therefore pivot on it.
    m[12] = x - (a * anchor.x + c * anchor.y);
    m[13] = y - (b * anchor.x + d * anchor.y);
    m[14] = _positionZ;
    // _inverseDirty is left set, so the inverse is computed only if somebody asks for it.
    _transformDirty = false;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    return getNodeToParentTransform().toAffine();
}

const Mat4& Node::getParentToNodeTransform() const {
    // The inverse has its own flag because an earlier read of the forward matrix may already have
    // cleared _transformDirty.
    if (_inverseDirty || _transformDirty) {
        _inverse = getNodeToParentTransform().inverse();
        _inverseDirty = false;
    }
    return _inverse;
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 transform = getNodeToParentTransform();
    // Each parent is multiplied on the left, so a point passes through the node's own matrix first
    // and the root's last. The result does not rely on the last visit, so it is also right for a
    // node that has moved since or was never drawn.
    for (const Node* p = _parent; p; p = p->_parent) transform = p->getNodeToParentTransform() * transform;
    return transform;
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    return getNodeToWorldTransform().toAffine();
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // Walks the parent chain and inverts a matrix on each call; to convert many points, fetch
    // getWorldToNodeTransform() once.
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

// For a 200x100 node anchored at its centre, the world position of that centre is (100, 50) in
// node space and (0, 0) here.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertToParentSpace(const Vec2& nodePoint) const {
    return getNodeToParentTransform().transformPoint(nodePoint);
}

Vec2 Node::convertFromParentSpace(const Vec2& parentPoint) const {
    // Uses the cached inverse, so repeated calls on an unmoved node do not invert again.
    return getParentToNodeTransform().transformPoint(parentPoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch yields a default Vec2, which a caller cannot tell from a real point with the
    // same value.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    // Covers this node's content only, not its children. The 40x20 node at scale 2 from
    // rebuildTransform gives origin (60, 30) and size 80x40.
    return getNodeToParentAffineTransform().apply(Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height));
}

// --- colour and opacity ---------------------------------------------------------------------

void Node::setColor(const Color3B& color) {
    _realColor = color;
    _displayedColor = color;
    // Replaces the displayed colour just set with one that includes the parent's factor, and
    // carries it down the subtree.
    updateCascadeColor();
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    _displayedOpacity = opacity;
    updateCascadeOpacity();
}

// One level up is enough: the parent's displayed colour already contains its ancestors' factors.
// White stands for no tint.
void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::white();
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Computed from the real colour, not the last displayed one, so repeated updates do not darken
    // it further. A channel of 200 shows 100 under 128, and 200 again once the parent is back at
    // 255.
    _displayedColor =
        Color3B(multiplyChannel(_realColor.r, parentColor.r), multiplyChannel(_realColor.g, parentColor.g),
                multiplyChannel(_realColor.b, parentColor.b));
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = multiplyChannel(_realOpacity, parentOpacity);
    // The hook runs after the displayed value is in place and before the children are updated.
    updateColor();
    if (_cascadeOpacityEnabled) {
        // Passes the displayed value, so factors accumulate: 128 under 128 shows 64, and an opaque
        // child of that node also shows 64. A node that does not cascade ends the descent.
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    // Stored first, because updateDisplayedColor reads the flag to decide whether to go on to the
    // children.
    _cascadeColorEnabled = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

void Node::disableCascadeColor() {
    // White restores each child's own colour. Called directly on the children, since this node's
    // own displayed colour does not change.
    for (Node* child : _children) child->updateDisplayedColor(Color3B::white());
}

void Node::disableCascadeOpacity() {
    for (Node* child : _children) child->updateDisplayedOpacity(255);
}

// --- drawing ---------------------------------------------------------------------------------

void Node::updateModelView(const Mat4& parentTransform) {
    const Mat4& local = getNodeToParentTransform();
    // The node's own transform is 2D affine by construction: only the parent's needs a look.
    _modelViewAffine2D = isAffine2D(parentTransform);
    // With a parent that is not affine, the full product is needed, and the result is tested so
    // that isModelViewAffine2D can answer without another look.
    if (!_modelViewAffine2D) {
        _modelViewTransform = parentTransform * local;
        _modelViewAffine2D = isAffine2D(_modelViewTransform);
        return;
    }
    multiplyAffine2D(parentTransform, local, &_modelViewTransform);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Must come before the children and draw() use _modelViewTransform. It also clears this node's
    // dirty marks, so the returned flags are what tells the subtree to recompute.
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The split below relies on sorted children: the first loop stops at the first z order that is
    // not negative.
    sortAllChildren();
    // Indexes, not iterators, and each child held while it is visited: drawing code that
    // changes the tree cannot make this walk touch freed memory.
    size_t i = 0;
    // With z orders -1, 0 and 2, the child at -1 is visited, then the node draws, then the second
    // loop goes on from the same index with 0 and 2. The size is read again on each pass because
    // drawing code may change the list.
    for (; i < _children.size(); ++i) {
        Node* child = _children[i];
        if (child->_localZOrder >= 0) break;
        RefPtr<Node> keep(child);
        child->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) {
        RefPtr<Node> keep(_children[i]);
        keep->visit(renderer, _modelViewTransform, flags);
    }
}

void Node::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

// --- lifecycle ------------------------------------------------------------------------------

void Node::onEnter() {
    _transitionFinished = false;
    // Set before the children enter, so that a child added by one of their callbacks is entered by
    // insertChild.
    _running = true;
    resume();
    for (const RefPtr<Node>& child : snapshotChildren()) {
        // Skips children that a callback has removed or that addChild has already entered, and
        // stops entering more once a callback has taken this node itself out of the running state.
        if (child->_parent == this && !child->_running && _running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so that a child added during this walk gets its call from insertChild; the check
    // below then keeps it from getting a second one.
    _transitionFinished = true;
    for (const RefPtr<Node>& child : snapshotChildren()) {
        if (child->_parent == this && child->_running && !child->_transitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    for (const RefPtr<Node>& child : snapshotChildren()) {
        // Only forwards the call. The running state and the services stay untouched until onExit.
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    for (const RefPtr<Node>& child : snapshotChildren()) {
        // The children exit while this node is still running and its services are not yet paused.
        if (child->_parent == this && child->_running) child->onExit();
    }
    pause();
    _running = false;
    _transitionFinished = false;
}

void Node::cleanup() {
    // Removed rather than paused, so nothing comes back if the node enters again later.
    stopAllActions();
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : snapshotChildren()) {
        if (child->_parent == this) child->cleanup();
    }
}

// Affects this node alone. Children have their own registrations, which their own onEnter and
// onExit resume and pause.
void Node::pause() {
    _scheduler->pauseTarget(this);
    if (ActionRunner* actions = getActionManager()) actions->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    if (ActionRunner* actions = getActionManager()) actions->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        ENGINE_LOGE(kTag, "runAction: null action");
        return nullptr;
    }
    // An action exists, so its module has installed the runner.
    ActionRunner* actions = getActionManager();
    if (!actions) {
        ENGINE_LOGE(kTag, "runAction: no action runner is installed");
        return nullptr;
    }
    // An action started before the node enters is added paused; resume() in onEnter sets it going.
    actions->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    // Without a runner no action can have been added, so this is a quiet no-op, unlike runAction,
    // which logs.
    if (ActionRunner* actions = getActionManager()) actions->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    ActionRunner* actions = getActionManager();
    // The runner gets only the action here, while the tag variants also pass this node to limit
    // the search.
    if (action && actions) actions->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionRunner* actions = getActionManager()) actions->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (ActionRunner* actions = getActionManager()) actions->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    ActionRunner* actions = getActionManager();
    return actions ? actions->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    ActionRunner* actions = getActionManager();
    return actions ? actions->getNumberOfRunningActionsInTarget(this) : 0;
}

size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    ActionRunner* actions = getActionManager();
    return actions ? actions->getNumberOfRunningActionsInTargetByTag(this, tag) : 0;
}

// --- scheduling -----------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda calls the virtual update(), so a subclass only has to override it. While the node
    // is not running the callback is registered paused.
    _scheduler->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // The node is the target and the key tells its callbacks apart; unschedule and isScheduled
    // need the same key.
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat of 0 means a single call, and its time is set by the delay, not the interval.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

}  // namespace engine
