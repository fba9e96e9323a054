/*
 * Walks node trees and converts lengths and positions between design and frame units. The ancestor
 * queries climb the parent links and combine one value per level, while the searches descend
 * recursively through the children. The conversions read scale and viewport from the current view
 * at call time, so results should not be kept across a view change. Without a view they fall back
 * to a scale of 1 and no offset.
 */
#include "framework/platform/HZUtilsNodes.h"

#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "framework/platform/HZUtilsText.h"

using engine::Node;
using engine::Vec2;

namespace {

engine::GLView* openGLView() {
    return engine::Director::getInstance()->getOpenGLView();
}

int toRuntime(float value, int alignment, float scale, float origin) {
    // With scale 2, origin -100 and value 50, low gives 100, design 0 and high -100. An unknown
    // alignment counts as design.
    float offsets = alignment == HZAlignmentLow ? 0.0f : alignment == HZAlignmentHigh ? 2.0f : 1.0f;
    return static_cast<int>(scale * value + origin * offsets);
}

}  // namespace

bool HZUtilsNodes::isVisibleInParent(const Node* node) {
    if (!node) return false;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

Node* HZUtilsNodes::findChildByTag(Node* node, int tag) {
    if (!node) return nullptr;
    // The start node itself is not tested. Its direct children win over deeper matches, but below
    // that an earlier child's whole subtree is searched before the next child.
    if (Node* direct = node->getChildByTag(tag)) return direct;
    for (Node* child : node->getChildren()) {
        if (Node* found = findChildByTag(child, tag)) return found;
    }
    return nullptr;
}

Node* HZUtilsNodes::findChildByNameStartWith(Node* node, const std::string& prefix) {
    if (!node) return nullptr;
    for (Node* child : node->getChildren()) {
        if (HZUtilsText::startWith(child->getName(), prefix)) return child;
    }
    // A second pass, so that a match among the direct children beats one nested in an earlier
    // sibling.
    for (Node* child : node->getChildren()) {
        if (Node* found = findChildByNameStartWith(child, prefix)) return found;
    }
    return nullptr;
}

Vec2 HZUtilsNodes::getNodeToWorldScale(const Node* node) {
    Vec2 scale(1.0f, 1.0f);
    for (const Node* n = node; n; n = n->getParent()) {
        scale.x *= n->getScaleX();
        scale.y *= n->getScaleY();
    }
    return scale;
}

float HZUtilsNodes::getNodeToWorldRotation(const Node* node) {
    float rotation = 0.0f;
    for (const Node* n = node; n; n = n->getParent()) rotation += n->getRotationSkewX();
    return rotation;
}

void HZUtilsNodes::setNodeAnchorPoint(Node* node, const Vec2& anchor) {
    if (!node) return;
    Vec2 old = node->getAnchorPoint();
    const engine::Size& size = node->getContentSize();
    // The position is where the anchor sits in the parent, so it must move along with the anchor.
    // Width 100 at scale 2, anchor x from 0 to 0.5: the position moves by 100.
    Vec2 shift((anchor.x - old.x) * size.width * node->getScaleX(),
               (anchor.y - old.y) * size.height * node->getScaleY());
    node->setAnchorPoint(anchor);
    node->setPosition(node->getPosition() + shift);
}

int HZUtilsNodes::design2RuntimeX(float x, int alignment) {
    engine::GLView* view = openGLView();
    if (!view) return static_cast<int>(x);
    return toRuntime(x, alignment, view->getScaleX(), view->getViewPortRect().origin.x);
}

int HZUtilsNodes::design2RuntimeY(float y, int alignment) {
    engine::GLView* view = openGLView();
    if (!view) return static_cast<int>(y);
    return toRuntime(y, alignment, view->getScaleY(), view->getViewPortRect().origin.y);
}

int HZUtilsNodes::design2RuntimeW(float w) {
    engine::GLView* view = openGLView();
    return static_cast<int>((view ? view->getScaleX() : 1.0f) * w);
}

int HZUtilsNodes::design2RuntimeH(float h) {
    engine::GLView* view = openGLView();
    return static_cast<int>((view ? view->getScaleY() : 1.0f) * h);
}

float HZUtilsNodes::runtime2DesignW(float w) {
    engine::GLView* view = openGLView();
    float scale = view ? view->getScaleX() : 1.0f;
    // A zero scale returns the length unchanged instead of dividing by it.
    return scale != 0.0f ? w / scale : w;
}

float HZUtilsNodes::runtime2DesignH(float h) {
    engine::GLView* view = openGLView();
    float scale = view ? view->getScaleY() : 1.0f;
    return scale != 0.0f ? h / scale : h;
}
