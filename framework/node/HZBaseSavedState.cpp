// HZBase: the saved properties, saving the current values and restoring them.
#include <functional>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "framework/node/HZActionInstant.h"
#include "framework/node/HZBase.h"

using engine::Node;
using engine::RefPtr;

// Children are called with false, so the value reaches direct HZBase children and goes no deeper.
void HZBase::setSavedEnabled(bool enabled, bool recursive) {
    _savedEnabled = enabled;
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        if (HZBase* base = convertToHZBase(child.get())) base->setSavedEnabled(enabled, false);
    }
}

// As in the other node-based saves, without a node the earlier saved value stays.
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
    // The cast drops the fraction: 2.7 is saved as 2 and comes back as 2.0.
    if (Node* node = nodeInstance()) _savedGlobalZOrder = static_cast<int>(node->getGlobalZOrder());
}

void HZBase::saveCurrentVisible() {
    if (Node* node = nodeInstance()) _savedVisible = node->isVisible();
}

void HZBase::saveCurrentOpacity() {
    if (Node* node = nodeInstance()) _savedOpacity = node->getOpacity();
}

// Each HZBase saves its own flag, all the way down through HZBase children, unlike
// setSavedEnabled, which hands out one value.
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
    // Passing false leaves the children's saved flags as they are; a later
    // restoreSavedEnabled(true) would use whatever they last saved.
    saveCurrentEnabled(false);
}

// A positive duration starts an action and the node arrives later; zero or less puts it in place
// before the call returns.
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
    // Not recursive, because each child has its own saved flag. With true saved here and false in
    // a child, the child goes back to false.
    setEnabled(_savedEnabled, false);
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        if (HZBase* base = convertToHZBase(child.get())) base->restoreSavedEnabled(true);
    }
}

// Runs the whole restore as one sequence: set enabled, wait, move, set enabled again, call back.
// Unlike the short overload, it uses an action even for a zero duration.
void HZBase::restoreSavedPosition(float duration, bool enabledDuring, bool enabledAfter, bool recursive, float delay,
                                  std::function<void()> done) {
    Node* node = nodeInstance();
    if (!node) return;
    std::vector<engine::FiniteTimeAction*> steps;
    // Comes before the delay, so enabledDuring holds for the wait as well as the move.
    steps.push_back(HZActionSetEnabled::create(enabledDuring, recursive));
    steps.push_back(engine::DelayTime::create(delay));
    steps.push_back(engine::MoveTo::create(duration, _savedPosition));
    steps.push_back(HZActionSetEnabled::create(enabledAfter, recursive));
    // Added last so that the callback finds the node in place and enabledAfter applied. An empty
    // function adds no step.
    if (done) steps.push_back(engine::CallFunc::create(std::move(done)));
    node->runAction(engine::Sequence::createWithVector(steps));
}
