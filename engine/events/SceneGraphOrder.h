#pragma once

#include <vector>

namespace engine {

class Node;

// What the dispatcher needs to know of the scene graph, which sits above it: whether a node is
// running, its children (for the recursive target operations), and which of several nodes is
// seen on top. The scene module implements it for its nodes and installs it in the engine
// context's dispatcher; the dispatcher never looks into a node itself.
class SceneGraphOrder {
public:
    virtual bool isRunning(const Node* node) const = 0;
    virtual const std::vector<Node*>& getChildren(const Node* node) const = 0;
    // Reorders `nodes` (distinct) so that the node drawn on top comes first: descending global z
    // order, then reverse visit order of the node's tree (children above their parent, later
    // siblings above earlier ones, negative local z below the parent). Separate trees (rare:
    // only while a scene is being built) are numbered one after the other in the order their
    // first node appears in `nodes`, so a later tree counts as drawn above an earlier one.
    virtual void sortTopmostFirst(std::vector<Node*>* nodes) const = 0;

protected:
    ~SceneGraphOrder() = default;
};

}  // namespace engine
