// HZBase: positions, scales and rotations between nodes, and following another node every
// frame.
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "framework/node/HZBase.h"
#include "framework/platform/HZUtils.h"

using engine::Node;
using engine::Vec2;

namespace {

// The point `node`'s position names, in world space.
Vec2 worldPositionOf(const Node* node) {
    // A position is stored in the parent's space, so the parent converts it. A node without a
    // parent is taken to be in world space already, and null gives (0, 0).
    if (!node) return Vec2();
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Null counts as scale (1, 1), so the divisions in the scale getters leave the other operand
// unchanged.
Vec2 worldScaleOf(const Node* node) {
    return node ? HZUtils::getNodeToWorldScale(const_cast<Node*>(node)) : Vec2(1.0f, 1.0f);
}

float worldRotationOf(const Node* node) {
    return node ? HZUtils::getNodeToWorldRotation(const_cast<Node*>(node)) : 0.0f;
}

}  // namespace

Vec2 HZBase::getPositionWorld() const {
    return worldPositionOf(nodeInstance());
}

// Does nothing without a parent, although getPositionWorld still answers for such a node with its
// plain position.
void HZBase::setPositionWorld(const Vec2& worldPoint) {
    Node* node = nodeInstance();
    if (!node || !node->getParent()) return;
    node->setPosition(node->getParent()->convertToNodeSpace(worldPoint));
}

void HZBase::setPositionFromNode(const Node* other) {
    if (!other) return;
    setPositionWorld(worldPositionOf(other));
}

Vec2 HZBase::getPositionInNode(const Node* node) const {
    const Vec2 world = getPositionWorld();
    return node ? node->convertToNodeSpace(world) : world;
}

// The reverse of getPositionInNode: the other node's point in the space of this node's parent,
// which is the value setPosition needs to put this node there. Null stands for the world origin.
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

// The local scale that gives this node the other's world scale. If the other is at 3 and this
// node's parent at 2, the result is 1.5, since 2 * 1.5 = 3.
Vec2 HZBase::getScaleFromNode(const Node* other) const {
    const Node* self = nodeInstance();
    const Vec2 theirs = worldScaleOf(other);
    const Vec2 parent = worldScaleOf(self ? self->getParent() : nullptr);
    return Vec2(theirs.x / parent.x, theirs.y / parent.y);
}

float HZBase::getRotationInNode(const Node* node) const {
    return worldRotationOf(nodeInstance()) - worldRotationOf(node);
}

float HZBase::getRotationFromNode(const Node* other) const {
    const Node* self = nodeInstance();
    return worldRotationOf(other) - worldRotationOf(self ? self->getParent() : nullptr);
}

// --- following -------------------------------------------------------------------------------

void HZBase::followNode(Node* node, const Vec2& offset, bool followScale, bool followRotation) {
    // A second call with another node only swaps the target and settings; _followScheduled keeps
    // the update from being registered twice. Null ends the following. The callback holds a bare
    // `this`, so it must be unscheduled before this object goes away.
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
    _followingNode = nullptr;
    if (_followScheduled) {
        _taskScheduler->unscheduleUpdate(schedulerTarget());
        _followScheduled = false;
    }
}

void HZBase::updateFollowing(float /*dt*/) {
    Node* self = nodeInstance();
    Node* followed = _followingNode.get();
    // A frame is skipped, not cancelled, while either node is not running; following resumes by
    // itself later.
    if (!self || !followed || !followed->isRunning() || !self->isRunning()) return;
    Vec2 position = worldPositionOf(followed);
    if (Node* parent = self->getParent()) position = parent->convertToNodeSpace(position);
    // The offset is added after the conversion, so it is measured in the parent's space. With an
    // unrotated, unscaled parent at (40, 10), a followed point (100, 50) and offset (5, 0), the
    // node goes to (65, 40).
    position += _followingOffset;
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
