/*
 * Keeps a node that hangs on its owner by parent link alone in step with that owner. Creation sets
 * the link, createJoining() also catches up on colour, opacity and running state, and afterwards
 * the owner's overrides call the handlers here at each change. Cloning its children works by
 * briefly swapping the child list.
 */
#include "framework/node/HZProtectedNode.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Log.h"
#include "framework/node/HZBase.h"

using engine::Node;
using engine::RefPtr;

namespace {
constexpr const char* kTag = "HZProtectedNode";
}

HZProtectedNode* HZProtectedNode::create(Node* owner) {
    assert(owner && "a protected node needs its owner");
    // The assertion vanishes in builds with NDEBUG, so the same case is also handled at run time.
    if (!owner) {
        ENGINE_LOGE(kTag, "create: no owner");
        return nullptr;
    }
    auto* node = new HZProtectedNode();
    node->init();
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    node->_parent = owner;
    node->autorelease();
    return node;
}

HZProtectedNode* HZProtectedNode::createJoining(Node* owner, bool ownerTransitionFinished) {
    HZProtectedNode* node = create(owner);
    if (!node) return nullptr;
    node->afterOwnerDisplayedColor();
    node->afterOwnerDisplayedOpacity();
    if (owner->isRunning()) {
        node->onEnter();
        if (ownerTransitionFinished) node->onEnterTransitionDidFinish();
    }
    return node;
}

void HZProtectedNode::removeFromParentAndCleanup(bool /*cleanup*/) {
    assert(false && "a protected node stays with its owner");
    ENGINE_LOGE(kTag, "removeFromParent: a protected node stays with its owner");
}

void HZProtectedNode::afterOwnerEnter() {
    // A node made while its owner is entering may have entered through createJoining() already;
    // the running test prevents a second onEnter().
    if (_parent && _parent->isRunning() && !_running) onEnter();
}

void HZProtectedNode::afterOwnerEnterTransitionDidFinish() {
    if (_running) onEnterTransitionDidFinish();
}

void HZProtectedNode::beforeOwnerExitTransitionDidStart() {
    onExitTransitionDidStart();
}

void HZProtectedNode::beforeOwnerExit() {
    if (_running) onExit();
}

void HZProtectedNode::afterOwnerCleanup() {
    cleanup();
}

void HZProtectedNode::afterOwnerDisplayedColor() {
    // Without an owner, or with one that does not cascade, the node falls back to white, which
    // leaves its own colour untinted.
    const bool cascade = _parent && _parent->isCascadeColorEnabled();
    updateDisplayedColor(cascade ? _parent->getDisplayedColor() : engine::Color3B::white());
}

void HZProtectedNode::afterOwnerDisplayedOpacity() {
    const bool cascade = _parent && _parent->isCascadeOpacityEnabled();
    updateDisplayedOpacity(cascade ? _parent->getDisplayedOpacity() : 255);
}

void HZProtectedNode::afterOwnerCascadeColorEnabled(bool enabled) {
    if (!enabled) updateDisplayedColor(engine::Color3B::white());
}

void HZProtectedNode::afterOwnerCascadeOpacityEnabled(bool enabled) {
    if (!enabled) updateDisplayedOpacity(255);
}

void HZProtectedNode::cloneChildrenInto(Node* destination, bool copyBehaviour, bool clonePlainChildren,
                                        const std::vector<Node*>& skip) {
    if (!destination) return;
    // The walk reads the child list only; the owner's parts are left out of it for that time,
    // without leaving the tree (no exit / enter, no new order of arrival).
    std::vector<Node*> all = _children;
    std::vector<Node*> cloned;
    cloned.reserve(all.size());
    for (Node* child : all) {
        if (std::find(skip.begin(), skip.end(), child) == skip.end()) cloned.push_back(child);
    }
    // Holds every child, the skipped ones too, until the original list is back.
    std::vector<RefPtr<Node>> keep(all.begin(), all.end());
    // With children A, B, C and B skipped, the walk sees A, C while `cloned` holds A, B, C; the
    // second swap puts the full list back. Children must not be added or removed here during the
    // walk, as that swap would discard the change.
    _children.swap(cloned);
    HZBase::cloneSubNodes(this, destination, copyBehaviour, clonePlainChildren);
    _children.swap(cloned);
}
