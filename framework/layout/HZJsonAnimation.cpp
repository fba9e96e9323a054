/*
 * Plays, stops and queries a group of actions, each bound to one node. The two lists are filled
 * together and read by the same index, and the action's tag is the only link between a stored
 * action and its running copy.
 */
#include "framework/layout/HZJsonAnimation.h"

#include "engine/actions/Action.h"
#include "engine/base/Autorelease.h"
#include "engine/scene/Node.h"

HZJsonAnimation* HZJsonAnimation::create() {
    return engine::autoreleaseIfInitialised(new HZJsonAnimation(), [](HZJsonAnimation*) { return true; });
}

void HZJsonAnimation::addNodeAction(engine::Node* node, engine::Action* action) {
    // An incomplete pair is dropped whole, which keeps both lists the same length.
    if (!node || !action) return;
    _nodes.emplace_back(node);
    _actions.emplace_back(action);
}

void HZJsonAnimation::playAnimation(bool stopAll) {
    for (size_t i = 0; i < _nodes.size(); ++i) {
        engine::Node* node = _nodes[i].get();
        engine::Action* action = _actions[i].get();
        if (stopAll) {
            node->stopAllActions();
        } else {
            node->stopAllActionsByTag(action->getTag());
        }
        if (engine::Action* copy = action->clone()) {
            // stopAnimation and isAnimationPlaying look for this tag, so the copy has to carry it.
            copy->setTag(action->getTag());
            node->runAction(copy);
        }
    }
}

void HZJsonAnimation::stopAnimation() {
    for (size_t i = 0; i < _nodes.size(); ++i) _nodes[i]->stopAllActionsByTag(_actions[i]->getTag());
}

bool HZJsonAnimation::isAnimationPlaying() const {
    for (size_t i = 0; i < _nodes.size(); ++i) {
        if (_nodes[i]->getActionByTag(_actions[i]->getTag())) return true;
    }
    return false;
}
