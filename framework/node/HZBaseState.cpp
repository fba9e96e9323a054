// HZBase, second half: saved state and restores, canned movement and fade actions, geometry
// between nodes, following, and cloning.
#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "framework/node/HZActionInstant.h"
#include "framework/node/HZBase.h"
#include "framework/platform/HZUtils.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// The point `node`'s position names, in world space.
Vec2 worldPositionOf(const Node* node) {
    // The parent converts because positions are relative to it. With no parent the local position
    // is the world position, and a null node yields (0, 0).
    if (!node) return Vec2();
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The neutral (1, 1) for null lets callers divide by the scale of a missing parent or node without
// changing the result.
Vec2 worldScaleOf(const Node* node) {
    return node ? HZUtils::getNodeToWorldScale(const_cast<Node*>(node)) : Vec2(1.0f, 1.0f);
}

float worldRotationOf(const Node* node) {
    return node ? HZUtils::getNodeToWorldRotation(const_cast<Node*>(node)) : 0.0f;
}

// Delay, then show (or a zero wait), then fade to `opacity`.
void runFadeTo(Node* node, float duration, uint8_t opacity, float delay, bool show, bool stopActions) {
    // Stops every action on the node, not just fades, so a pending runActionDelay callback is
    // dropped as well. It has to come before runAction, or the new fade would be stopped too.
    if (stopActions) node->stopAllActions();
    // Show comes after the delay, so a hidden node stays hidden while it waits. The zero wait
    // keeps the sequence at three steps in both cases.
    engine::FiniteTimeAction* reveal =
        show ? static_cast<engine::FiniteTimeAction*>(engine::Show::create()) : engine::DelayTime::create(0.0f);
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), reveal, engine::FadeTo::create(duration, opacity)));
}

// Delay, fade out, then hide (or a zero wait).
void runFadeOut(Node* node, float duration, float delay, bool hide, bool stopActions) {
    if (stopActions) node->stopAllActions();
    // Hiding is the last step, so the node stays visible until the fade has finished.
    engine::FiniteTimeAction* conceal =
        hide ? static_cast<engine::FiniteTimeAction*>(engine::Hide::create()) : engine::DelayTime::create(0.0f);
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeOut::create(duration), conceal));
}

// The opacity a fade goes to. Negative targets name a start value and the fade starts from 0:
// -1 the current opacity, -2 `savedOpacity`, any other negative value its low 8 bits.
uint8_t resolveFadeTarget(Node* node, int target, uint8_t savedOpacity) {
    // Zero and above is a plain target, capped at 255 (300 becomes 255), and the node's present
    // opacity is left alone as the start of the fade.
    if (target >= 0) return static_cast<uint8_t>(std::min(target, 255));
    uint8_t resolved;
    if (target == HZBase::kFadeCurrentOpacity) {
        // Must be read before the setOpacity(0) below, or the target would be 0.
        resolved = node->getOpacity();
    } else if (target == HZBase::kFadeSavedOpacity) {
        resolved = savedOpacity;
    } else {
        // For example, -3 is 0xfffffffd as a 32-bit unsigned value, and its low byte 0xfd gives
        // 253.
        resolved = static_cast<uint8_t>(static_cast<unsigned>(target) & 0xffu);
    }
    // Takes effect at once, not after the caller's delay, so the node is already transparent while
    // it waits.
    node->setOpacity(0);
    return resolved;
}

}  // namespace

// --- saved state ---------------------------------------------------------------------------

void HZBase::setSavedEnabled(bool enabled, bool recursive) {
    // The recursive call passes false, so one level of HZBase children receives the value.
    _savedEnabled = enabled;
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        if (HZBase* base = convertToHZBase(child.get())) base->setSavedEnabled(enabled, false);
    }
}

// Without a node nothing is stored, and a later restore uses the previous value.
void HZBase::saveCurrentPosition() {
    if (Node* node = nodeInstance()) _savedPosition = node->getPosition();
}

void HZBase::saveCurrentScale() {
    if (Node* node = nodeInstance()) {
        _savedScaleX = node->getScaleX();
        _savedScaleY = node->getScaleY();
    }
}

void HZBase::saveCurrentRotation() {
    if (Node* node = nodeInstance()) _savedRotation = node->getRotation();
}

void HZBase::saveCurrentZOrder() {
    if (Node* node = nodeInstance()) _savedZOrder = node->getLocalZOrder();
}

void HZBase::saveCurrentGlobalZOrder() {
    // Saved as an int, so a fractional order is cut towards zero: -1.5 becomes -1.
    if (Node* node = nodeInstance()) _savedGlobalZOrder = static_cast<int>(node->getGlobalZOrder());
}

void HZBase::saveCurrentVisible() {
    if (Node* node = nodeInstance()) _savedVisible = node->isVisible();
}

void HZBase::saveCurrentOpacity() {
    if (Node* node = nodeInstance()) _savedOpacity = node->getOpacity();
}

// Every HZBase reached stores its own current flag. The walk does not pass through plain children,
// so an HZBase beneath one is left out.
void HZBase::saveCurrentEnabled(bool recursive) {
    _savedEnabled = isEnabled();
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        if (HZBase* base = convertToHZBase(child.get())) base->saveCurrentEnabled(true);
    }
}

void HZBase::saveCurrentProperties() {
    saveCurrentPosition();
    saveCurrentScale();
    saveCurrentRotation();
    saveCurrentZOrder();
    saveCurrentGlobalZOrder();
    saveCurrentVisible();
    saveCurrentOpacity();
    // Saves this object's flag only; the children's need saveCurrentEnabled(true).
    saveCurrentEnabled(false);
}

// Chooses between animating and jumping. With a duration above zero the node is still at its old
// position when the call returns.
void HZBase::restoreSavedPosition(float duration) {
    Node* node = nodeInstance();
    if (!node) return;
    if (duration > 0.0f) {
        node->runAction(engine::MoveTo::create(duration, _savedPosition));
    } else {
        node->setPosition(_savedPosition);
    }
}

void HZBase::restoreSavedScale(float duration) {
    Node* node = nodeInstance();
    if (!node) return;
    if (duration > 0.0f) {
        // Both axes are passed, so a stretched node gets its proportions back.
        node->runAction(engine::ScaleTo::create(duration, _savedScaleX, _savedScaleY));
    } else {
        node->setScale(_savedScaleX, _savedScaleY);
    }
}

void HZBase::restoreSavedRotation(float duration) {
    Node* node = nodeInstance();
    if (!node) return;
    if (duration > 0.0f) {
        node->runAction(engine::RotateTo::create(duration, _savedRotation));
    } else {
        node->setRotation(_savedRotation);
    }
}

void HZBase::restoreSavedOpacity(float duration) {
    Node* node = nodeInstance();
    if (!node) return;
    if (duration > 0.0f) {
        node->runAction(engine::FadeTo::create(duration, _savedOpacity));
    } else {
        node->setOpacity(_savedOpacity);
    }
}

void HZBase::restoreSavedZOrder() {
    if (Node* node = nodeInstance()) node->setLocalZOrder(_savedZOrder);
}

void HZBase::restoreSavedGlobalZOrder() {
    if (Node* node = nodeInstance()) node->setGlobalZOrder(static_cast<float>(_savedGlobalZOrder));
}

void HZBase::restoreSavedVisible() {
    if (Node* node = nodeInstance()) node->setVisible(_savedVisible);
}

void HZBase::restoreSavedEnabled(bool recursive) {
    // Kept to this object so that its flag is not spread over the children; each of them restores
    // its own below.
    setEnabled(_savedEnabled, false);
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        if (HZBase* base = convertToHZBase(child.get())) base->restoreSavedEnabled(true);
    }
}

// Queues the restore as a sequence on the node, so stopping the node's actions midway also drops
// the final enabling and the callback.
void HZBase::restoreSavedPosition(float duration, bool enabledDuring, bool enabledAfter, bool recursive, float delay,
                                  std::function<void()> done) {
    Node* node = nodeInstance();
    if (!node) return;
    std::vector<engine::FiniteTimeAction*> steps;
    // The first step, ahead of the delay, so the node has the enabledDuring state for the whole
    // wait and move.
    steps.push_back(HZActionSetEnabled::create(enabledDuring, recursive));
    steps.push_back(engine::DelayTime::create(delay));
    steps.push_back(engine::MoveTo::create(duration, _savedPosition));
    steps.push_back(HZActionSetEnabled::create(enabledAfter, recursive));
    // After the second enabling step, so `done` sees the final state; it is skipped when no
    // function was given.
    if (done) steps.push_back(engine::CallFunc::create(std::move(done)));
    node->runAction(engine::Sequence::createWithVector(steps));
}

// --- canned actions --------------------------------------------------------------------------

void HZBase::runActionMoveTo(float duration, const Vec2& position, float delay) {
    Node* node = nodeInstance();
    if (!node) return;
    engine::FiniteTimeAction* move = engine::MoveTo::create(duration, position);
    // A delay of zero or less runs the bare move without a sequence.
    if (delay > 0.0f) {
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), move));
    } else {
        node->runAction(move);
    }
}

// The place where the node stands at the call is where it ends up. From (100, 200) with offset
// (-300, 0) it jumps to (-200, 200), hidden, then appears after the delay and moves back to (100,
// 200). Call it with the node at rest: during a move, the halfway point would become the end
// point.
void HZBase::runActionMoveIn(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    if (!node) return;
    const Vec2 start = node->getPosition();
    node->setPosition(start + offset);
    node->setVisible(false);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                             engine::MoveTo::create(duration, start)));
}

// The mirror of runActionMoveIn: the node leaves visibly, is hidden, and only then jumps back to
// its start. Hide must come before the zero-length move, or the node would be seen returning. It
// ends hidden at its old position, so a later runActionMoveIn starts from the right place.
void HZBase::runActionMoveOut(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    if (!node) return;
    const Vec2 start = node->getPosition();
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                             engine::MoveTo::create(duration, start + offset), engine::Hide::create(),
                                             engine::MoveTo::create(0.0f, start)));
}

// Removal is a step of the node's own sequence, so stopping the node's actions before the delay is
// over leaves it in place.
void HZBase::runActionDelayRemoveSelf(float delay) {
    Node* node = nodeInstance();
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create(true)));
}

void HZBase::runActionDelay(float delay, std::function<void()> fn) {
    Node* node = nodeInstance();
    if (!node) return;
    // Without a function the node just carries a waiting action, and no CallFunc is built around
    // an empty function.
    if (!fn) {
        node->runAction(engine::DelayTime::create(delay));
        return;
    }
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create(std::move(fn))));
}

// The opacity is cleared here because 255 is a plain target, and resolveFadeTarget sets the start
// to 0 only for negative ones. Like the fade, the clearing goes down to the children unless the
// node cascades.
void HZBase::runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) {
    setOpacityAndChildren(0);
    runActionFadeTo(duration, 255, delay, show, depth, stopActions);
}

// Each node reached fades from 0 to the opacity it has at the time of the call, so differences
// between children survive. A node already at 0 stays at 0.
void HZBase::runActionFadeInCurrentOpacity(float duration, float delay, bool show, int depth, bool stopActions) {
    runActionFadeTo(duration, kFadeCurrentOpacity, delay, show, depth, stopActions);
}

// Each HZBase reached uses its own _savedOpacity, so saveCurrentOpacity should have run on each
// one beforehand.
void HZBase::runActionFadeInSavedOpacity(float duration, float delay, bool show, int depth, bool stopActions) {
    runActionFadeTo(duration, kFadeSavedOpacity, delay, show, depth, stopActions);
}

// Fades this node and, unless it cascades, its children. The target is passed down unresolved so
// that each node works out its own. `depth` limits showing, not fading: with show true and depth 1
// this node and its children are shown, while grandchildren fade without being shown.
void HZBase::runActionFadeTo(float duration, int target, float delay, bool show, int depth, bool stopActions) {
    Node* node = nodeInstance();
    if (!node) return;
    const bool cascades = node->isCascadeOpacityEnabled();
    // A layer that does not cascade draws nothing of its own: only its children fade.
    if (getHZInstanceType() != kHZInstanceLayer || cascades) {
        // Resolved before runFadeTo stops any actions, so "current opacity" during a running fade
        // is the value reached so far.
        const uint8_t opacity = resolveFadeTarget(node, target, _savedOpacity);
        runFadeTo(node, duration, opacity, delay, show, stopActions);
    } else if (show && !node->isVisible()) {
        // Such a layer only needs to become visible, after the same delay as the fades of its
        // children; if it is visible already, no action is run.
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create()));
    }
    // A cascading node already carries its opacity into its children, and fading them as well
    // would apply the fade twice.
    if (cascades) return;
    const bool showChildren = show && depth > 0;
    for (const RefPtr<Node>& child : retainedChildren(node)) {
        if (HZBase* base = convertToHZBase(child.get())) {
            // Called even when showChildren is false: the child then fades without a Show step.
            // Depth may go below zero further down, which still means no showing.
            base->runActionFadeTo(duration, target, delay, showChildren, depth - 1, stopActions);
        } else {
            // A plain child has no saved opacity of its own: "saved" is full opacity.
            const uint8_t opacity = resolveFadeTarget(child.get(), target, 255);
            runFadeTo(child.get(), duration, opacity, delay, showChildren, stopActions);
        }
    }
}

// The counterpart of runActionFadeTo, with `depth` limiting the hiding in the same way: with depth
// 0 only this node is hidden, while the children still fade to 0.
void HZBase::runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) {
    Node* node = nodeInstance();
    if (!node) return;
    const bool cascades = node->isCascadeOpacityEnabled();
    if (getHZInstanceType() != kHZInstanceLayer || cascades) {
        runFadeOut(node, duration, delay, hide, stopActions);
    } else if (hide) {
        // The layer itself does not fade, so it waits until its children are done: a delay of 0.5
        // and a duration of 1 hide it after 1.5 seconds. Hiding it earlier would cut their fades
        // short.
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay + duration), engine::Hide::create()));
    }
    if (cascades) return;
    const bool hideChildren = hide && depth >= 1;
    for (const RefPtr<Node>& child : retainedChildren(node)) {
        if (HZBase* base = convertToHZBase(child.get())) {
            // An HZBase child is called whether visible or not, whereas a plain child is faded
            // only if it is visible.
            base->runActionFadeOut(duration, delay, hideChildren, depth - 1, stopActions);
        } else if (child->isVisible()) {
            runFadeOut(child.get(), duration, delay, hideChildren, stopActions);
        }
    }
}

// --- geometry ------------------------------------------------------------------------------------

Vec2 HZBase::getPositionWorld() const {
    // The node's own position point, not its corner or centre; which part of the node lies there
    // depends on the anchor.
    return worldPositionOf(nodeInstance());
}

void HZBase::setPositionWorld(const Vec2& worldPoint) {
    Node* node = nodeInstance();
    // The parent's space is needed for the conversion, so a node not yet added anywhere keeps its
    // position.
    if (!node || !node->getParent()) return;
    node->setPosition(node->getParent()->convertToNodeSpace(worldPoint));
}

void HZBase::setPositionFromNode(const Node* other) {
    if (!other) return;
    // The two nodes may have different parents: the point goes through world space, and
    // setPositionWorld turns it into this node's parent space.
    setPositionWorld(worldPositionOf(other));
}

// This node's point as seen from inside `node`, so it suits a child of `node`; cloneToNode uses it
// that way. Null returns the world position.
Vec2 HZBase::getPositionInNode(const Node* node) const {
    const Vec2 world = getPositionWorld();
    return node ? node->convertToNodeSpace(world) : world;
}

// Gives a value for this node's own setPosition. Without a parent the world point is returned as
// it is.
Vec2 HZBase::getPositionFromNode(const Node* other) const {
    const Vec2 world = worldPositionOf(other);
    const Node* self = nodeInstance();
    const Node* parent = self ? self->getParent() : nullptr;
    return parent ? parent->convertToNodeSpace(world) : world;
}

Vec2 HZBase::getScaleInNode(const Node* node) const {
    const Vec2 own = worldScaleOf(nodeInstance());
    const Vec2 other = worldScaleOf(node);
    return Vec2(own.x / other.x, own.y / other.y);
}

// Divides by the parent's world scale, not this node's own, because setScale works on top of the
// parent. updateFollowing sets the result directly.
Vec2 HZBase::getScaleFromNode(const Node* other) const {
    const Node* self = nodeInstance();
    const Vec2 theirs = worldScaleOf(other);
    const Vec2 parent = worldScaleOf(self ? self->getParent() : nullptr);
    return Vec2(theirs.x / parent.x, theirs.y / parent.y);
}

// World angles are subtracted: 90 here and 30 in `node` gives 60, which a child of `node` needs to
// show the same angle.
float HZBase::getRotationInNode(const Node* node) const {
    return worldRotationOf(nodeInstance()) - worldRotationOf(node);
}

// The parent's angle is taken off because it is added again when the node is shown. With no
// parent, the other's world angle is the result.
float HZBase::getRotationFromNode(const Node* other) const {
    const Node* self = nodeInstance();
    return worldRotationOf(other) - worldRotationOf(self ? self->getParent() : nullptr);
}

// --- following -------------------------------------------------------------------------------

void HZBase::followNode(Node* node, const Vec2& offset, bool followScale, bool followRotation) {
    // Safe to call repeatedly for a new target: the settings are replaced and the existing
    // per-frame update goes on. The scheduler is kept in _taskScheduler so that stopping goes to
    // the same one that was used for starting.
    if (node) {
        _followingNode = node;
        _followingOffset = offset;
        _followScale = followScale;
        _followRotation = followRotation;
        if (!_followScheduled) {
            _taskScheduler = engine::Director::getInstance()->getScheduler();
            _taskScheduler->scheduleUpdate(schedulerTarget(), 0, false, [this](float dt) { updateFollowing(dt); });
            _followScheduled = true;
        }
        return;
    }
    // Reached for null only. The target is cleared first, and the flag is reset so that a later
    // call can schedule again.
    _followingNode = nullptr;
    if (_followScheduled) {
        _taskScheduler->unscheduleUpdate(schedulerTarget());
        _followScheduled = false;
    }
}

void HZBase::updateFollowing(float /*dt*/) {
    Node* self = nodeInstance();
    Node* followed = _followingNode.get();
    // Both nodes must be running; otherwise the node keeps its last position and the update stays
    // scheduled for the next frame.
    if (!self || !followed || !followed->isRunning() || !self->isRunning()) return;
    Vec2 position = worldPositionOf(followed);
    if (Node* parent = self->getParent()) position = parent->convertToNodeSpace(position);
    // Added in the parent's space, so the offset does not turn or grow with the followed node,
    // even when rotation and scale are followed.
    position += _followingOffset;
    // The setters are called only on a change, here and below, so a node at rest is not touched
    // every frame.
    if (position != self->getPosition()) self->setPosition(position);
    if (_followScale) {
        const Vec2 scale = getScaleFromNode(followed);
        if (scale.x != self->getScaleX() || scale.y != self->getScaleY()) self->setScale(scale.x, scale.y);
    }
    if (_followRotation) {
        const float rotation = getRotationFromNode(followed);
        if (rotation != self->getRotation()) self->setRotation(rotation);
    }
}

// --- cloning ---------------------------------------------------------------------------------------

Node* HZBase::cloneToNode(Node* target, int zOrder, bool copyBehaviour, bool clonePlainChildren) {
    // Makes a copy that looks the same on screen under another parent. Position, rotation and
    // scale are computed from this node through world space and overwrite the local values of the
    // copy, which would be wrong under a target with a different transform. Returns nullptr, with
    // the target unchanged, if there is no target, no node or no copy.
    Node* self = nodeInstance();
    if (!target || !self) return nullptr;
    Node* copy = clone(copyBehaviour, clonePlainChildren);
    if (!copy) return nullptr;
    copy->setPosition(getPositionInNode(target));
    copy->setRotation(getRotationInNode(target));
    const Vec2 scale = getScaleInNode(target);
    copy->setScale(scale.x, scale.y);
    // kCloneOwnZOrder is a marker, not an order: it means the copy takes this node's local order.
    target->addChild(copy, zOrder == kCloneOwnZOrder ? self->getLocalZOrder() : zOrder);
    return copy;
}

// Copies settings from one object to another, in an order that matters: effect settings and the
// selected suffix go in before setIsSelected, which uses them to draw the look. Without both
// objects and both nodes nothing is copied. Children are not handled here but in cloneSubNodes.
void HZBase::copyProperties(const HZBase* source, HZBase* destination, bool copyBehaviour) {
    if (!source || !destination) return;
    const Node* from = source->nodeInstance();
    Node* to = destination->nodeInstance();
    if (!from || !to) return;
    to->setScaleX(from->getScaleX());
    to->setScaleY(from->getScaleY());
    // The two skew angles are copied separately, so a slanted node keeps its slant; a single
    // rotation value could not hold both.
    to->setRotationSkewX(from->getRotationSkewX());
    to->setRotationSkewY(from->getRotationSkewY());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setPosition(from->getPosition());
    to->setVisible(from->isVisible());
    to->setName(from->getName());

    // When false, the destination keeps its own callbacks, capabilities and effect settings, and
    // the selected look below is drawn with those.
    if (copyBehaviour) {
        // The callbacks go in as they are; the capabilities follow explicitly below.
        destination->_onTouchAble = source->_onTouchAble;
        destination->_onClick = source->_onClick;
        destination->_onDoubleClick = source->_onDoubleClick;
        destination->_onMoveEnded = source->_onMoveEnded;
        destination->_onTouchEnded = source->_onTouchEnded;
        destination->_onMoving = source->_onMoving;
        destination->_onWillMoveTo = source->_onWillMoveTo;
        destination->setMoveAble(source->_moveAble);
        destination->setHorizontalMove(source->getHorizontalMove());
        destination->setVerticalMove(source->getVerticalMove());
        destination->setClickAble(source->_clickAble);
        destination->setTouchPriority(source->_touchPriority);
        destination->setTouchSwallowsTouches(source->_swallowsTouches);
        destination->setMoveEffect(source->getMoveEffect());
        destination->setClickEffect(source->getClickEffect());
        destination->setEffectColor(source->getEffectColor());
        destination->setEffectOpacity(source->getEffectOpacity());
        destination->setEffectColorEnabled(source->getEffectColorEnabled());
        destination->setEffectOpacityEnabled(source->getEffectOpacityEnabled());
    }
    // A source without a custom rectangle leaves the destination's as it is.
    if (source->_customizeTouchRectSet) {
        destination->setCustomizeTouchRect(source->_customizeTouchRect, source->_customizeTouchRectInNodeSpace);
    }
    // Must come before setIsSelected, which loads the selected picture through this suffix. The
    // source's async setting is not taken over; the copy gets false.
    destination->setSelectedSpriteSuffix(source->_selectedSuffix, source->_selectedExtra, false);
    destination->setIsSelected(source->_selected);
    if (copyBehaviour) {
        destination->setZoomAble(source->_zoomAble);
        destination->setZoomMinScale(source->getZoomMinScale());
        destination->setZoomMaxScale(source->getZoomMaxScale());
        destination->setRotateAble(source->_rotateAble);
        // After setIsSelected, so copying a selected node does not call the callback.
        destination->_onSelected = source->_onSelected;
    }
    // Not recursive: the flag is copied for this object alone, so children already under the
    // destination keep theirs.
    destination->setEnabled(source->isEnabled(), false);
    destination->setInvisibleTouchAble(source->_invisibleTouchAble);
    destination->setRelativeMove(source->_relativeMove);
    destination->setUserTag(source->_userTag);
}

namespace {

// A copy of a plain child of one of the kinds that clone, or nullptr (autoreleased).
Node* clonePlainNode(Node* child) {
    // The gradient is tested before the plain colour layer: a gradient that is also a LayerColor
    // would match the second test and come out in a single colour.
    if (auto* gradient = dynamic_cast<engine::LayerGradient*>(child)) {
        engine::LayerGradient* copy = engine::LayerGradient::create(
            engine::Color4B(gradient->getStartColor(), gradient->getStartOpacity()),
            engine::Color4B(gradient->getEndColor(), gradient->getEndOpacity()), gradient->getVector());
        // This create call takes colours and direction but no size, so the size is set afterwards.
        if (copy) copy->setContentSize(gradient->getContentSize());
        return copy;
    }
    if (auto* layer = dynamic_cast<engine::LayerColor*>(child)) {
        // The opacity goes in as the fourth colour component, so it needs no separate call.
        return engine::LayerColor::create(engine::Color4B(layer->getColor(), layer->getOpacity()),
                                          layer->getContentSize().width, layer->getContentSize().height);
    }
    if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(child)) {
        // Without a frame there is no picture to share, so an empty sprite is made and still gets
        // the size and the scale9 setting.
        engine::Scale9Sprite* copy = nine->getSpriteFrame() ? engine::Scale9Sprite::createWithSpriteFrame(
                                                                  nine->getSpriteFrame(), nine->getCapInsets())
                                                            : engine::Scale9Sprite::create();
        if (copy) {
            copy->setScale9Enabled(nine->isScale9Enabled());
            copy->setContentSize(nine->getContentSize());
        }
        return copy;
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
        // The frame keeps the texture rectangle and trimming, so an atlas picture stays itself.
        engine::SpriteFrame* frame = sprite->getSpriteFrame();
        engine::Sprite* copy = frame ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create();
        if (copy) copy->setBlendFunc(sprite->getBlendFunc());
        return copy;
    }
    return nullptr;
}

}  // namespace

// Copies the children of one node to another, each under the same local order and tag, so lookups
// by tag work in the copy too. Other children of the destination stay where they are.
void HZBase::cloneSubNodes(const Node* source, Node* destination, bool copyBehaviour, bool clonePlainChildren) {
    if (!source || !destination) return;
    for (const RefPtr<Node>& child : retainedChildren(source)) {
        // An HZBase child clones itself with the same two options. If its clone is null the child
        // is left out; the `continue` keeps it from being tried as a plain node.
        if (HZBase* base = convertToHZBase(child.get())) {
            if (Node* copy = base->clone(copyBehaviour, clonePlainChildren)) {
                destination->addChild(copy, child->getLocalZOrder(), child->getTag());
            }
            continue;
        }
        if (!clonePlainChildren) continue;
        Node* copy = clonePlainNode(child.get());
        // A plain child of a kind that clonePlainNode does not know is left out together with
        // everything below it.
        if (!copy) continue;
        // Local values can be copied unchanged because the destination takes the place of the
        // source as parent. The children of a plain child are not copied.
        copy->setPosition(child->getPosition());
        copy->setScaleX(child->getScaleX());
        copy->setScaleY(child->getScaleY());
        copy->setRotationSkewX(child->getRotationSkewX());
        copy->setRotationSkewY(child->getRotationSkewY());
        copy->setVisible(child->isVisible());
        copy->setAnchorPoint(child->getAnchorPoint());
        destination->addChild(copy, child->getLocalZOrder(), child->getTag());
    }
}
