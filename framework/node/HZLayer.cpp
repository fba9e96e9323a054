/*
 * Makes a layer act as the sum of its interactive children: its bounds are gathered from theirs
 * and texture calls are handed down to them. Drawing goes through visit(), which queues a clip
 * command, the children below z 0, the layer's own drawing, the protected node, the other children
 * and a closing clip command. The clip commands run later, when the renderer executes them, so
 * visit() and the two scissor methods share their state through members. The remaining overrides
 * pass engine notifications to the protected node, which no child walk reaches.
 */
#include "framework/node/HZLayer.h"

#include <algorithm>
#include <vector>

#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "framework/platform/HZUtils.h"

using engine::Node;
using engine::Rect;
using engine::RefPtr;

namespace {

// Running bounds of the interactive children; a minimum x still at kNoEdge means none.
constexpr float kNoEdge = 99999.0f;

}  // namespace

HZLayer* HZLayer::create() {
    auto* layer = new HZLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

HZLayer::HZLayer() {
    _cascadeColorEnabled = true;
    _cascadeOpacityEnabled = true;
    // Both lambdas hold a bare `this`, so a queued command must not outlive the layer; the
    // destructor takes care of that.
    _beforeVisitCommand.func = [this] { onBeforeVisitScissor(); };
    _afterVisitCommand.func = [this] { onAfterVisitScissor(); };
}

HZLayer::~HZLayer() {
    // Someone else may still retain the protected node, and its parent link does not retain the
    // layer, so the link has to be cleared here.
    if (_protectedNode) _protectedNode->detachOwner();
    // Dying between visit and render: the queue must not keep pointers to the commands.
    if (_commandsQueued) {
        engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        if (renderer && !renderer->isRendering()) {
            renderer->removeCommand(&_beforeVisitCommand);
            renderer->removeCommand(&_afterVisitCommand);
        }
    }
}

// --- geometry -------------------------------------------------------------------------------------

void HZLayer::initContentRectInWorldEdge(float& /*minX*/, float& /*minY*/, float& /*maxX*/, float& /*maxY*/) {}

Rect HZLayer::getContentRectInWorld() {
    // The bounds start inside out, so the first child replaces all four. Children at (10, 20)
    // sized 30 × 40 and at (-5, 0) sized 10 × 10 give x from -5 to 40 and y from 0 to 60, hence
    // Rect(-5, 0, 45, 60).
    float minX = kNoEdge, minY = kNoEdge, maxX = -kNoEdge, maxY = -kNoEdge;
    initContentRectInWorldEdge(minX, minY, maxX, maxY);
    for (const RefPtr<Node>& child : retainedChildren(this)) {
        HZBase* base = convertToHZBase(child.get());
        if (!base) continue;
        // The call is virtual, so a nested layer answers with the union of its own children. Plain
        // nodes were skipped above, and whatever hangs below them does not count.
        const Rect r = base->getContentRectInWorld();
        minX = std::min(minX, r.getMinX());
        minY = std::min(minY, r.getMinY());
        maxX = std::max(maxX, r.getMaxX());
        maxY = std::max(maxY, r.getMaxY());
    }
    if (minX == kNoEdge) return getSelfRectInWorld();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Boxing twice can enlarge the result. With the layer turned by 45° at scale 1, a 100 × 100 child
// aligned with it has a world box about 141 wide, which becomes 200 wide back in node space.
Rect HZLayer::getContentRectInNode() {
    return getWorldToNodeTransform().toAffine().apply(getContentRectInWorld());
}

engine::Size HZLayer::getContentScaleSize() {
    return getContentRectInNode().size;
}

Rect HZLayer::getSelfRectInNode() {
    return Rect(0.0f, 0.0f, getContentSize().width, getContentSize().height);
}

Rect HZLayer::getSelfRectInWorld() {
    return getNodeToWorldAffineTransform().apply(getSelfRectInNode());
}

// --- textures and looks ---------------------------------------------------------------------------

void HZLayer::spriteTexture(bool load, bool async) {
    // Done outside the loop, so visibility changes even when the layer has no interactive child.
    setVisible(load);
    for (const RefPtr<Node>& child : retainedChildren(this)) {
        HZBase* base = convertToHZBase(child.get());
        if (!base) continue;
        if (load) {
            base->loadSpriteTexture(async);
        } else {
            base->unloadSpriteTexture();
        }
    }
}

void HZLayer::loadSpriteTexture(bool async) {
    spriteTexture(true, async);
}

void HZLayer::unloadSpriteTexture() {
    // The second argument has no effect here, because the unload branch does not read it.
    spriteTexture(false, true);
}

// Unlike loadSpriteTexture(), the suffix calls leave the layer's visibility as it is.
void HZLayer::loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool async) {
    for (const RefPtr<Node>& child : retainedChildren(this)) {
        if (HZBase* base = convertToHZBase(child.get())) base->loadSpriteTextureAddSuffix(suffix, extra, async);
    }
}

void HZLayer::loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) {
    for (const RefPtr<Node>& child : retainedChildren(this)) {
        if (HZBase* base = convertToHZBase(child.get())) base->loadSpriteTextureRemoveSuffix(suffix, async);
    }
}

// --- cloning -----------------------------------------------------------------------------------------

Node* HZLayer::clone(bool copyBehaviour, bool clonePlainChildren) {
    HZLayer* copy = create();
    if (!copy) return nullptr;
    copy->setContentSize(getContentSize());
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, copyBehaviour);
    cloneSubNodes(this, copy, copyBehaviour, clonePlainChildren);
    // Asking the copy for its protected node creates one, so this is done only when there is
    // something to put in it. The skip list is empty because the layer keeps no parts of its own
    // there.
    if (_protectedNode && !_protectedNode->getChildren().empty()) {
        _protectedNode->cloneChildrenInto(copy->getProtectedNode(), copyBehaviour, clonePlainChildren, {});
    }
    return copy;
}

// --- clipping ----------------------------------------------------------------------------------------

void HZLayer::setClipArea(const Rect& rect, bool inParentSpace) {
    _clipRect = rect;
    _clipInParentSpace = inParentSpace;
    _clipEnabled = true;
}

void HZLayer::onBeforeVisitScissor() {
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    engine::GLView* view = director->getOpenGLView();
    // Leaving early keeps _scissorPushed false, so the second command will not pop a clip that was
    // never pushed.
    if (!renderer || !view) return;
    const float scaleX = view->getScaleX();
    const float scaleY = view->getScaleY();
    Rect box;
    if (HZUtils::s_isCaptureScreen) {
        // The capture moves the captured node; the box of the last on-screen frame is where the
        // layer really is. A capture in design points wants it without the view's scale.
        box = _lastScissorBox;
        // With a view scale of 2, a remembered box (100, 50, 400, 300) becomes (50, 25, 200, 150).
        // A zero scale skips the division.
        if (!HZUtils::s_isCaptureScreenFrameSize && scaleX != 0.0f && scaleY != 0.0f) {
            box = Rect(box.origin.x / scaleX, box.origin.y / scaleY, box.size.width / scaleX, box.size.height / scaleY);
        }
    } else {
        // The rectangle and transform are read when the command executes, not when it is queued.
        // Without a parent, a parent-space rectangle is taken as world coordinates. World (10, 20,
        // 100, 50) at scale 2 with viewport origin (0, 60) gives the box (20, 100, 200, 100).
        const Node* space = _clipInParentSpace ? getParent() : this;
        const Rect world = space ? space->getNodeToWorldAffineTransform().apply(_clipRect) : _clipRect;
        const engine::Vec2& origin = view->getViewPortRect().origin;
        box = Rect(world.origin.x * scaleX + origin.x, world.origin.y * scaleY + origin.y, world.size.width * scaleX,
                   world.size.height * scaleY);
        _lastScissorBox = box;
    }
    renderer->pushScissor(box);
    _scissorPushed = true;
}

void HZLayer::onAfterVisitScissor() {
    // Cleared ahead of the early return, since the pair has been executed whether or not a clip
    // was pushed.
    _commandsQueued = false;
    if (!_scissorPushed) return;
    _scissorPushed = false;
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->popScissor();
}

// --- protected node, drawing and lifecycle -------------------------------------------------------------

Node* HZLayer::getProtectedNode() {
    if (!_protectedNode) _protectedNode = HZProtectedNode::createJoining(this, _transitionFinished);
    return _protectedNode.get();
}

void HZLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Read once into a local: a child may switch clipping on or off during its visit, and the
    // opening and closing commands must still be queued as a pair.
    const bool clip = _clipEnabled;
    if (!clip && !_protectedNode) {
        engine::Layer::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (clip) {
        _beforeVisitCommand.init(_globalZOrder);
        renderer->addCommand(&_beforeVisitCommand);
        _commandsQueued = true;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The split below stops at the first child with z ≥ 0, so it relies on sorted order: for -2,
    // -1, 0, 3 the first two are drawn before the layer itself.
    sortAllChildren();
    if (_protectedNode) {
        RefPtr<HZProtectedNode> protectedNode = _protectedNode;
        protectedNode->visitProtectedNode(_children, renderer, _modelViewTransform, flags,
                                          [&] { draw(renderer, _modelViewTransform, flags); });
    } else {
        // Both loops share the index, so the second resumes where the first stopped. Each child is
        // retained during its visit because the visit may remove it from the tree.
        size_t i = 0;
        for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i) {
            RefPtr<Node> keep(_children[i]);
            keep->visit(renderer, _modelViewTransform, flags);
        }
        draw(renderer, _modelViewTransform, flags);
        for (; i < _children.size(); ++i) {
            RefPtr<Node> keep(_children[i]);
            keep->visit(renderer, _modelViewTransform, flags);
        }
    }
    if (clip) {
        _afterVisitCommand.init(_globalZOrder);
        renderer->addCommand(&_afterVisitCommand);
    }
}

void HZLayer::onEnter() {
    doOnEnter();
    engine::Layer::onEnter();
    // Comes after the engine's onEnter because afterOwnerEnter() does nothing unless the owner is
    // already running.
    if (_protectedNode) _protectedNode->afterOwnerEnter();
}

void HZLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (_protectedNode) _protectedNode->afterOwnerEnterTransitionDidFinish();
}

void HZLayer::onExitTransitionDidStart() {
    // Leaving runs in the reverse order of entering: the protected node is told before the layer's
    // own engine handling.
    if (_protectedNode) _protectedNode->beforeOwnerExitTransitionDidStart();
    engine::Layer::onExitTransitionDidStart();
}

void HZLayer::onExit() {
    doOnExit();
    if (_protectedNode) _protectedNode->beforeOwnerExit();
    engine::Layer::onExit();
}

void HZLayer::cleanup() {
    engine::Layer::cleanup();
    if (_protectedNode) _protectedNode->afterOwnerCleanup();
}

void HZLayer::updateDisplayedColor(const engine::Color3B& parentColor) {
    engine::Layer::updateDisplayedColor(parentColor);
    // Skipped while cascading is off, so the white set by setCascadeColorEnabled(false) stays in
    // place.
    if (_protectedNode && _cascadeColorEnabled) _protectedNode->afterOwnerDisplayedColor();
}

void HZLayer::updateDisplayedOpacity(uint8_t parentOpacity) {
    engine::Layer::updateDisplayedOpacity(parentOpacity);
    if (_protectedNode && _cascadeOpacityEnabled) _protectedNode->afterOwnerDisplayedOpacity();
}

void HZLayer::setCascadeColorEnabled(bool enabled) {
    engine::Layer::setCascadeColorEnabled(enabled);
    if (_protectedNode) _protectedNode->afterOwnerCascadeColorEnabled(enabled);
}

void HZLayer::setCascadeOpacityEnabled(bool enabled) {
    engine::Layer::setCascadeOpacityEnabled(enabled);
    // Turning cascading off makes the protected node opaque at once. For true the handler changes
    // nothing; the owner's opacity arrives through updateDisplayedOpacity().
    if (_protectedNode) _protectedNode->afterOwnerCascadeOpacityEnabled(enabled);
}
