// HZBase: cloning into another node, copying the settings, and cloning the children.
#include "engine/scene/Node.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "framework/node/HZBase.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

// Returns nullptr when either node is absent or clone yields nothing, and target is then
// unchanged. On success the copy is already a child of target, so the caller must not add it to a
// parent again.
Node* HZBase::cloneToNode(Node* target, int zOrder, bool copyBehaviour, bool clonePlainChildren) {
    Node* self = nodeInstance();
    if (!target || !self) return nullptr;
    Node* copy = clone(copyBehaviour, clonePlainChildren);
    if (!copy) return nullptr;
    // These values replace the ones the clone came with, because those were relative to the old
    // parent and target may have another position, rotation or scale.
    copy->setPosition(getPositionInNode(target));
    copy->setRotation(getRotationInNode(target));
    const Vec2 scale = getScaleInNode(target);
    copy->setScale(scale.x, scale.y);
    // kCloneOwnZOrder is a marker and not a usable order: it makes the copy take the z-order this
    // node has under its own parent.
    target->addChild(copy, zOrder == kCloneOwnZOrder ? self->getLocalZOrder() : zOrder);
    return copy;
}

// Does nothing unless both objects and both of their nodes exist. Z-order, tag and children are
// not handled here; the z-order and tag are given where the copy is added to its parent.
void HZBase::copyProperties(const HZBase* source, HZBase* destination, bool copyBehaviour) {
    if (!source || !destination) return;
    const Node* from = source->nodeInstance();
    Node* to = destination->nodeInstance();
    if (!from || !to) return;
    to->setScaleX(from->getScaleX());
    to->setScaleY(from->getScaleY());
    to->setRotationSkewX(from->getRotationSkewX());
    to->setRotationSkewY(from->getRotationSkewY());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setPosition(from->getPosition());
    to->setVisible(from->isVisible());
    to->setName(from->getName());

    // With copyBehaviour false the destination keeps its own callbacks and its own move, click,
    // effect, zoom and rotate settings.
    if (copyBehaviour) {
        // The callbacks go in as they are; the capabilities follow explicitly below.
        destination->_onTouchAble = source->_onTouchAble;
        // A copied callback keeps what it captured, so one that holds a pointer to the source
        // still acts on the source when the copy is clicked.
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
    // Without a custom rectangle on the source, the destination's own touch area is left as it is.
    if (source->_customizeTouchRectSet) {
        destination->setCustomizeTouchRect(source->_customizeTouchRect, source->_customizeTouchRectInNodeSpace);
    }
    // The suffix goes in before the selected state, so it is already in place when setIsSelected
    // runs.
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
    // From here on the settings are copied whatever copyBehaviour says, so a disabled source gives
    // a disabled copy even without its behaviour.
    destination->setEnabled(source->isEnabled(), false);
    destination->setInvisibleTouchAble(source->_invisibleTouchAble);
    destination->setRelativeMove(source->_relativeMove);
    destination->setUserTag(source->_userTag);
}

namespace {

// A copy of a plain child of one of the kinds that clone, or nullptr (autoreleased).
Node* clonePlainNode(Node* child) {
    // The first matching test decides, so a derived kind has to be tested before its base. A
    // gradient caught by the LayerColor test would come back as a single flat colour.
    if (auto* gradient = dynamic_cast<engine::LayerGradient*>(child)) {
        engine::LayerGradient* copy = engine::LayerGradient::create(
            engine::Color4B(gradient->getStartColor(), gradient->getStartOpacity()),
            engine::Color4B(gradient->getEndColor(), gradient->getEndOpacity()), gradient->getVector());
        // The create call takes only colours and direction, so the size is set separately.
        if (copy) copy->setContentSize(gradient->getContentSize());
        return copy;
    }
    if (auto* layer = dynamic_cast<engine::LayerColor*>(child)) {
        return engine::LayerColor::create(engine::Color4B(layer->getColor(), layer->getOpacity()),
                                          layer->getContentSize().width, layer->getContentSize().height);
    }
    if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(child)) {
        // A nine-patch without a frame is still cloned, as an empty one that gets the mode and
        // size below.
        engine::Scale9Sprite* copy = nine->getSpriteFrame() ? engine::Scale9Sprite::createWithSpriteFrame(
                                                                  nine->getSpriteFrame(), nine->getCapInsets())
                                                            : engine::Scale9Sprite::create();
        if (copy) {
            copy->setScale9Enabled(nine->isScale9Enabled());
            // The size is set last, so that neither the creation from a frame nor the mode switch
            // has the final say on it.
            copy->setContentSize(nine->getContentSize());
        }
        return copy;
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
        // The frame keeps the texture rectangle and trimming, so an atlas picture stays itself.
        engine::SpriteFrame* frame = sprite->getSpriteFrame();
        // No size is set for a sprite: it comes from the frame, and a sprite without one is
        // created empty.
        engine::Sprite* copy = frame ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create();
        if (copy) copy->setBlendFunc(sprite->getBlendFunc());
        return copy;
    }
    // Any other kind ends here, and cloneSubNodes then leaves that child out.
    return nullptr;
}

}  // namespace

// Adds to whatever destination already holds, so a second call adds a second set of copies. A
// child that cannot be cloned is skipped and the rest still go in.
void HZBase::cloneSubNodes(const Node* source, Node* destination, bool copyBehaviour, bool clonePlainChildren) {
    if (!source || !destination) return;
    for (const RefPtr<Node>& child : retainedChildren(source)) {
        // HZBase children are cloned whatever clonePlainChildren says. Both flags are handed to
        // their clone call, and no position or scale is set here, so that is left to clone.
        if (HZBase* base = convertToHZBase(child.get())) {
            if (Node* copy = base->clone(copyBehaviour, clonePlainChildren)) {
                destination->addChild(copy, child->getLocalZOrder(), child->getTag());
            }
            continue;
        }
        if (!clonePlainChildren) continue;
        Node* copy = clonePlainNode(child.get());
        if (!copy) continue;
        // clonePlainNode only rebuilds the look, so placement and visibility are carried over
        // here. The values can be taken unconverted because they are relative to the parent. The
        // children of a plain child are not visited, so only this one level of it is copied.
        copy->setPosition(child->getPosition());
        copy->setScaleX(child->getScaleX());
        copy->setScaleY(child->getScaleY());
        copy->setRotationSkewX(child->getRotationSkewX());
        copy->setRotationSkewY(child->getRotationSkewY());
        copy->setVisible(child->isVisible());
        copy->setAnchorPoint(child->getAnchorPoint());
        // Z-order and tag go in with addChild, so the copies keep the drawing order of the
        // originals and can be looked up by the same tags.
        destination->addChild(copy, child->getLocalZOrder(), child->getTag());
    }
}
