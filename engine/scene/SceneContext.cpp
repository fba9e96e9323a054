/*
 * Ranks scene-graph nodes from topmost to bottommost for the event dispatcher. sceneContext()
 * installs one shared order object when the dispatcher has none. A sort then climbs from each node
 * to the root of its tree, walks each distinct tree once to number the requested nodes, and
 * compares global z first and that number second. Nothing is kept between sorts, so the next one
 * sees changed parents or z orders.
 */
#include "engine/scene/SceneContext.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/events/EventDispatcher.h"
#include "engine/events/SceneGraphOrder.h"
#include "engine/platform/EngineContext.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Numbers the wanted nodes in the order a visit of the tree reaches them (the draw order
// before global z): negative-z children, the node, the other children.
class VisitOrder {
public:
    // Keeps a reference to the set, which must outlive this object.
    explicit VisitOrder(const std::unordered_set<const Node*>& wanted) : _wanted(wanted) {}

    void walk(const Node* node) {
        const std::vector<Node*>& children = node->getChildren();
        // Children are usually sorted already by the last visit; only copy when not.
        std::vector<Node*> sorted;
        const std::vector<Node*>* order = &children;
        if (!std::is_sorted(children.begin(), children.end(), drawsBefore)) {
            sorted = children;
            std::sort(sorted.begin(), sorted.end(), drawsBefore);
            order = &sorted;
        }
        // One index runs through both loops, so the node is numbered between them: with children
        // at z -1, 0 and 2, all wanted, the numbers are 1 for the first child, 2 for the node,
        // then 3 and 4.
        size_t i = 0;
        for (; i < order->size() && (*order)[i]->getLocalZOrder() < 0; ++i) walk((*order)[i]);
        if (_wanted.count(node)) _index[node] = _next++;
        for (; i < order->size(); ++i) walk((*order)[i]);
    }

    // Numbers start at 1, so 0 marks a node the walk did not number.
    size_t indexOf(const Node* node) const {
        auto it = _index.find(node);
        return it == _index.end() ? 0 : it->second;
    }

private:
    const std::unordered_set<const Node*>& _wanted;
    std::unordered_map<const Node*, size_t> _index;
    size_t _next = 1;
};

class NodeGraphOrder final : public SceneGraphOrder {
public:
    bool isRunning(const Node* node) const override { return node->isRunning(); }
    const std::vector<Node*>& getChildren(const Node* node) const override { return node->getChildren(); }

    void sortTopmostFirst(std::vector<Node*>* nodes) const override {
        std::unordered_set<const Node*> wanted(nodes->begin(), nodes->end());
        VisitOrder visitOrder(wanted);
        std::unordered_set<const Node*> roots;
        for (const Node* node : *nodes) {
            const Node* root = node;
            while (root->getParent()) root = root->getParent();
            // Numbering continues from one tree to the next, so at equal global z the nodes of a
            // later-walked root rank higher.
            if (roots.insert(root).second) visitOrder.walk(root);
        }
        std::stable_sort(nodes->begin(), nodes->end(), [&visitOrder](const Node* a, const Node* b) {
            if (a->getGlobalZOrder() != b->getGlobalZOrder()) return a->getGlobalZOrder() > b->getGlobalZOrder();
            return visitOrder.indexOf(a) > visitOrder.indexOf(b);
        });
    }
};

}  // namespace

EngineContext& sceneContext() {
    // Static because the dispatcher is given its address, which must stay valid after this call
    // returns.
    static NodeGraphOrder order;
    EngineContext& context = EngineContext::get();
    EventDispatcher* dispatcher = context.getEventDispatcher();
    if (!dispatcher->getSceneGraphOrder()) dispatcher->setSceneGraphOrder(&order);
    return context;
}

}  // namespace engine
