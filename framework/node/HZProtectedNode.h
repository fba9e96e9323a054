#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class Renderer;
}

// The one extra child that HZSprite and HZLayer (and the kinds built on them) draw between
// their own picture and their children of z order ≥ 0: nine-slice pictures, button titles,
// decorations that must not show up among getChildren().
//
// Parenting rule (the invariant every operation here keeps):
//   - A protected node has exactly one owner, named at creation and never changed. Its parent
//     link names that owner (not retained: the owner retains the protected node), so the nodes
//     inside it convert coordinates, find their scene and test visibility like any child.
//   - It is in no node's child list, its owner's included. Since its parent link is set, the
//     engine refuses to add it to any node, and the owner's removal walks never meet it; it
//     leaves its owner only when the owner dies (detachOwner), after which it is inert.
//   - The owner alone draws it (visitProtectedNode) and passes enter, exit, the transition
//     notifications, clean-up and its displayed colour and opacity on to it.
// Breaking the rule (no owner at creation, removing it from its parent) trips a debug
// assertion and is refused.
class HZProtectedNode : public engine::Node {
public:
    // Autoreleased; cascading colour and opacity, linked to `owner`. nullptr without an owner.
    static HZProtectedNode* create(engine::Node* owner);
    // Autoreleased; as create(), and brought to the owner's present state: its displayed colour
    // and opacity as far as they cascade, entered when the owner runs, and through the entering
    // transition when the owner's has finished.
    static HZProtectedNode* createJoining(engine::Node* owner, bool ownerTransitionFinished);
    // Forgets the owner; only the owner's destructor calls it.
    void detachOwner() { _parent = nullptr; }

    // Refused: the protected node is not among its owner's children and stays with the owner.
    void removeFromParentAndCleanup(bool cleanup) override;

    // The owner's notifications passed on, from the owners' overrides: "after" ones once the
    // owner's engine handling has run, "before" ones ahead of it.
    void afterOwnerEnter();
    void afterOwnerEnterTransitionDidFinish();
    void beforeOwnerExitTransitionDidStart();
    void beforeOwnerExit();
    void afterOwnerCleanup();
    // Follow the owner's displayed colour / opacity while it cascades; white / opaque once the
    // owner stops cascading.
    void afterOwnerDisplayedColor();
    void afterOwnerDisplayedOpacity();
    void afterOwnerCascadeColorEnabled(bool enabled);
    void afterOwnerCascadeOpacityEnabled(bool enabled);

    // Clones the children of this node into `destination` as HZBase::cloneSubNodes does, except
    // the nodes in `skip` (the owner's own parts, which its clone makes itself).
    void cloneChildrenInto(engine::Node* destination, bool copyBehaviour, bool clonePlainChildren,
                           const std::vector<engine::Node*>& skip);

    // The owner's drawing step once it has a protected node, called from the owner's visit()
    // after it has pushed its transform: the owner's children below z 0, the owner's own
    // drawing (`drawOwner`), this node, the other children. `ownerChildren` must be sorted
    // (sortAllChildren) and `modelView` be the owner's.
    template <typename DrawOwner>
    void visitProtectedNode(const std::vector<engine::Node*>& ownerChildren, engine::Renderer* renderer,
                            const engine::Mat4& modelView, uint32_t flags, DrawOwner&& drawOwner) {
        // This node and each child are held while visited: a visit may change the tree.
        engine::RefPtr<engine::Node> keepSelf(this);
        size_t i = 0;
        for (; i < ownerChildren.size(); ++i) {
            if (ownerChildren[i]->getLocalZOrder() >= 0) break;
            engine::RefPtr<engine::Node> keep(ownerChildren[i]);
            keep->visit(renderer, modelView, flags);
        }
        drawOwner();
        visit(renderer, modelView, flags);
        for (; i < ownerChildren.size(); ++i) {
            engine::RefPtr<engine::Node> keep(ownerChildren[i]);
            keep->visit(renderer, modelView, flags);
        }
    }

protected:
    HZProtectedNode() = default;
};
