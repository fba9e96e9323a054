#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Action;
class Node;
}  // namespace engine

// One named animation of a first-generation layout: for each animated node an engine action
// (tagged with the file's "ActionTag"), the longest node's duration and whether it loops.
// Nodes and actions are retained; every play runs a fresh copy of each action.
class HZJsonAnimation : public engine::Ref {
public:
    static HZJsonAnimation* create();

    void addNodeAction(engine::Node* node, engine::Action* action);
    // Each node stops all its actions (`stopAll`) or only those with this action's tag, then
    // runs a copy of the action.
    void playAnimation(bool stopAll);
    // Each node stops its actions with the tag.
    void stopAnimation();
    // Some node still runs an action with the tag.
    bool isAnimationPlaying() const;

    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    bool isLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    size_t getNodeCount() const { return _nodes.size(); }
    engine::Node* getNode(size_t i) const { return _nodes[i].get(); }
    engine::Action* getAction(size_t i) const { return _actions[i].get(); }

protected:
    HZJsonAnimation() = default;

private:
    std::vector<engine::RefPtr<engine::Node>> _nodes;
    std::vector<engine::RefPtr<engine::Action>> _actions;  // parallel to _nodes
    float _duration = 0.0f;
    bool _loop = false;
};
