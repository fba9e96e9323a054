/*
 * Checks how a node manages its children: their order, look-up by tag and name, refusal of invalid
 * ones, ownership, and the passing down of colour and opacity. The fixture holds root in a RefPtr,
 * while nodes from add() belong to their parent and, until it is cleared, to the autorelease pool,
 * so the tests can use raw pointers. Tests that depend on order sort the children explicitly
 * before looking at them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

class NodeTree : public ::testing::Test {
protected:
    void SetUp() override { root = Node::create(); }
    void TearDown() override {
        root = nullptr;
        AutoreleasePool::current().clear();
    }
    // Sets the name after the node has been added, so look-up by name has to use the child's
    // current name.
    Node* add(Node* parent, int z, const std::string& name, int tag = Node::kInvalidTag) {
        Node* node = Node::create();
        parent->addChild(node, z, tag);
        node->setName(name);
        return node;
    }
    std::vector<std::string> childNames(Node* parent) {
        // Sorting here keeps the result independent of when the node would sort by itself.
        parent->sortAllChildren();
        std::vector<std::string> names;
        for (Node* child : parent->getChildren()) names.push_back(child->getName());
        return names;
    }
    RefPtr<Node> root;
};

TEST_F(NodeTree, LocalZOrderSortsAndArrivalBreaksTies) {
    add(root, 1, "1a");
    add(root, 0, "0a");
    add(root, 1, "1b");
    add(root, 0, "0b");
    add(root, -1, "-1");
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"-1", "0a", "0b", "1a", "1b"}));

    root->getChildByName("0a")->setLocalZOrder(0);  // unchanged: stays where it is
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"-1", "0a", "0b", "1a", "1b"}));
    // Unlike setLocalZOrder with an unchanged value, reorderChild counts as a new arrival even for
    // the same order, so "1a" goes behind "1b". "0a" then joins order 1 after both.
    root->reorderChild(root->getChildByName("1a"), 1);  // re-ordered: last of its order
    root->getChildByName("0a")->setLocalZOrder(1);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"-1", "0b", "1b", "1a", "0a"}));
    // A stable order survives many re-sorts of equal keys.
    for (int i = 0; i < 20; ++i) add(root, 5, "five" + std::to_string(i));
    std::vector<std::string> names = childNames(root);
    // The five earlier children all have an order below 5, so this group starts at index 5.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(names[5 + i], "five" + std::to_string(i));
}

TEST_F(NodeTree, TagAndNameLookUpTakeTheFirstInChildOrder) {
    add(root, 0, "same", 7);
    add(root, -1, "same", 7);
    add(root, 0, "other", 8);
    // The child with order -1 was added second; sorting brings it to the front, where both
    // look-ups must find it.
    root->sortAllChildren();
    EXPECT_EQ(root->getChildByTag(7)->getLocalZOrder(), -1);
    EXPECT_EQ(root->getChildByName("same")->getLocalZOrder(), -1);
    EXPECT_EQ(root->getChildByTag(8)->getName(), "other");
    EXPECT_EQ(root->getChildByTag(9), nullptr);
    EXPECT_EQ(root->getChildByName("missing"), nullptr);

    Node* named = Node::create();
    // A string as third argument selects the overload that names the child, where add() passes an
    // integer tag.
    root->addChild(named, 3, std::string("byName"));
    EXPECT_EQ(root->getChildByName("byName"), named);
    EXPECT_EQ(named->getLocalZOrder(), 3);

    root->removeChildByTag(7);
    root->removeChildByName("other");
    // Each removal takes one child, the first match. Of the four, the second "same" and "byName"
    // remain.
    EXPECT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->getChildByTag(7)->getLocalZOrder(), 0);
}

TEST_F(NodeTree, RefusesInvalidChildrenWithALogLine) {
    Node* child = add(root, 0, "child");
    Node* grandchild = add(child, 0, "grandchild");
    RefPtr<Node> other = Node::create();
    std::vector<std::string> lines;
    // Collects the log text, so that each refusal can be counted: four bad calls, four lines.
    logSetSink([&](LogPriority, const std::string&, const std::string& text) { lines.push_back(text); });
    root->addChild(nullptr);
    root->addChild(root.get());
    grandchild->addChild(root.get());  // would make a cycle
    other->addChild(child);            // already has a parent
    // The sink refers to the local vector and must be gone before that goes out of scope.
    logSetSink(nullptr);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(child->getParent(), root.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(root->getParent(), nullptr);
    other->removeChild(child);  // not its child: nothing happens
    EXPECT_EQ(child->getParent(), root.get());
}

TEST_F(NodeTree, ChildrenAreRetainedByTheParent) {
    Node* child = Node::create();
    root->addChild(child);
    AutoreleasePool::current().clear();
    EXPECT_EQ(child->getReferenceCount(), 1u);  // the parent's reference
    EXPECT_EQ(child->getParent(), root.get());
    // A second reference, without which the removal below would free the child before the last two
    // checks.
    RefPtr<Node> keep(child);
    child->removeFromParent();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u);
}

TEST_F(NodeTree, ColourAndOpacityCascadeOnlyWhereEnabled) {
    Node* middle = add(root, 0, "middle");
    Node* leaf = add(middle, 0, "leaf");
    leaf->setColor(Color3B(255, 128, 255));
    leaf->setOpacity(128);
    root->setColor(Color3B(128, 255, 0));
    root->setOpacity(128);
    // The displayed colour combines a node's own with what its parent passes down, and stays apart
    // from the own value that getColor returns.
    EXPECT_EQ(middle->getDisplayedColor(), Color3B::white());  // cascading is off by default

    root->setCascadeColorEnabled(true);
    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(middle->getDisplayedColor(), Color3B(128, 255, 0));
    EXPECT_EQ(middle->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(255, 128, 255));  // middle does not pass it on
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);

    // Turning the flag on must update the existing children at once, as no colour is set
    // afterwards.
    middle->setCascadeColorEnabled(true);
    middle->setCascadeOpacityEnabled(true);
    // 255·128/255 = 128, 128·255/255 = 128, 255·0/255 = 0; 128·128/255 = 64.
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(128, 128, 0));
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getColor(), Color3B(255, 128, 255));  // its own value is kept

    root->setOpacity(255);
    // middle now shows 255, so the leaf is back to 128·255/255 = 128.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);

    // A child added under cascading parents takes their colour at once.
    Node* late = add(leaf->getParent(), 0, "late");
    // Its own colour is white, so the parent's displayed colour comes through unchanged.
    EXPECT_EQ(late->getDisplayedColor(), Color3B(128, 255, 0));

    // Moved under a parent that does not cascade, it shows its own values again.
    RefPtr<Node> plain = Node::create();
    // Holds the leaf while it has no parent, so the move does not depend on the pool.
    RefPtr<Node> moved(leaf);
    leaf->removeFromParentAndCleanup(false);
    plain->addChild(leaf);
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(255, 128, 255));
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    plain->removeChild(leaf, false);
    // Back under middle, so the last check also covers a leaf that has been moved.
    middle->addChild(leaf);

    root->setCascadeColorEnabled(false);
    EXPECT_EQ(middle->getDisplayedColor(), Color3B::white());
    // middle still cascades, but now passes on white, which leaves the leaf's own colour as it is.
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(255, 128, 255));
}

}  // namespace
}  // namespace engine
