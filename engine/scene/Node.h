#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/renderer/Vertices.h"

namespace engine {

class Action;
class ActionRunner;
class EngineContext;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// The scene-graph element: a transform, a colour, children, and the hooks that make a node
// live (actions, scheduled callbacks, event listeners) while it is part of the running scene.
//
// Coordinates are GL-style (origin lower-left, y up). The node-to-parent transform maps a
// point of the node's own space (where its content spans (0,0)..contentSize) to its parent:
//     parent = T(position') · R·S · T(-anchorInPoints) · node
// where R·S rotates clockwise (as seen on screen) by the rotation skews and scales by scale x/y,
// anchorInPoints = anchorPoint × contentSize, and position' is the position, plus
// anchorInPoints when the ignore-anchor flag is set (the position then places the lower-left
// corner while rotation and scale still pivot on the anchor). rotationSkewX turns the node's
// vertical axis, rotationSkewY its horizontal axis; setRotation sets both.
//
// Transforms are recomputed lazily: setters only mark them dirty; the first read (or the next
// visit) rebuilds them.
//
// Children are kept retained in `getChildren()`; they are drawn in ascending local z order, and
// children with the same local z in their order of arrival (the order in which they were added
// or last re-ordered). Global z order moves a node in the renderer's queue independently of the
// tree (commands are sorted by global z, stable in visit order).
//
// Lifecycle, the one place it is written down:
//   addChild(child) to a running parent  → child->onEnter(), then
//                                          child->onEnterTransitionDidFinish() if the parent
//                                          has finished its own entering transition.
//   removeChild(child) of a running parent → child->onExitTransitionDidStart(),
//                                          child->onExit(), then child->cleanup() when asked.
//   The director calls the same pairs on scenes: onEnter + onEnterTransitionDidFinish when a
//   scene is shown (split across a transition when there is one), onExitTransitionDidStart +
//   onExit (+ cleanup on replace/pop) when it goes.
//   onEnter                     : pre-order. The node becomes running (its actions, scheduled
//                                 callbacks and event listeners resume), then its children enter
//                                 in drawing order. So a child's onEnter sees a running parent.
//   onEnterTransitionDidFinish  : pre-order, after every node of the scene has entered.
//   onExitTransitionDidStart    : children first, then the node.
//   onExit                      : children first (post-order), then the node stops running
//                                 (its actions, callbacks and listeners pause).
//   cleanup                     : stops the node's actions and unschedules its callbacks, then
//                                 its children's. Event listeners survive cleanup (a node that
//                                 is added again listens again); they go with the node itself.
// Overrides call the base first in onEnter/onEnterTransitionDidFinish and last in
// onExitTransitionDidStart/onExit, so their own code sees the node in the running state.
//
// Walks over the children (enter, exit, cleanup, visit) are safe against the callbacks they
// run: a child removed during the walk is not visited afterwards and stays alive until the walk
// ends; a child added during an enter walk is entered once, by addChild.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // Bits of `flags` passed down by visit().
    static constexpr uint32_t kFlagTransformDirty = 1u << 0;
    static constexpr uint32_t kFlagContentSizeDirty = 1u << 1;

    // Returns an autoreleased node, or nullptr when init() fails.
    static Node* create();
    virtual bool init();

    // --- tree ------------------------------------------------------------------------------
    // Adding null, the node itself, or a node that already has a parent logs and does nothing.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removing a node that is not a child does nothing. `cleanup` stops the child's actions and
    // scheduled callbacks (recursively) after it left.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Moves `child` to `localZOrder`; it becomes the last of the children with that order.
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children by local z order and order of arrival if anything changed since.
    virtual void sortAllChildren();

    // First child with that tag / name in child order; nullptr when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // The scene at the root of this node's tree, nullptr when the root is not a scene.
    Scene* getScene() const;

    int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }

    // --- z order -----------------------------------------------------------------------------
    // Re-orders the node in its parent (it becomes the last of its new order); unchanged
    // values change nothing.
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder);
    float getGlobalZOrder() const { return _globalZOrder; }
    // Ties between children of equal local z order are broken by this (smaller first).
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    // --- transform -------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }

    // Normalised: (0,0) lower-left, (1,1) upper-right of the content. Default (0,0).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // getScale() is the x scale; use getScaleX/Y when they may differ.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    // The rotation when both skews agree, otherwise the x skew.
    float getRotation() const { return _rotationSkewX; }
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return _rotationSkewX; }
    float getRotationSkewY() const { return _rotationSkewY; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    // Lazily rebuilt; valid until the next transform setter of this node. Always a 2D affine
    // transform (see isAffine2D) with the z position as its z translation.
    const Mat4& getNodeToParentTransform() const {
        if (_transformDirty) rebuildTransform();
        return _transform;
    }
    AffineTransform getNodeToParentAffineTransform() const;
    const Mat4& getParentToNodeTransform() const;
    // Products along the parent chain up to the root (the root's parent space is the world).
    Mat4 getNodeToWorldTransform() const;
    AffineTransform getNodeToWorldAffineTransform() const;
    Mat4 getWorldToNodeTransform() const;

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The AR variants measure node points from the anchor instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToParentSpace(const Vec2& nodePoint) const;
    Vec2 convertFromParentSpace(const Vec2& parentPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // The content rectangle in the parent's space (axis-aligned box around it).
    virtual Rect getBoundingBox() const;

    // --- colour and opacity -----------------------------------------------------------------
    // The displayed values are the node's own multiplied by its parent's displayed values when
    // the parent cascades (cascading is off by default).
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    // Recomputes the displayed value from the parent's and passes it on when cascading.
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    // --- drawing -----------------------------------------------------------------------------
    // Visits children with negative local z, draws the node, then visits the rest. Invisible
    // nodes are skipped with their subtree. `parentTransform` is the parent's node-to-world.
    // Nodes whose transform did not change keep their last model-view, so a caller visiting
    // with a different parent transform than last time (a subtree drawn into a render target)
    // passes kFlagTransformDirty.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Makes the next visit recompute this subtree's model-view, e.g. after it was drawn
    // against another parent transform than its own.
    void markTransformDirty() {
        _transformDirty = true;
        _inverseDirty = true;
        _transformUpdated = true;
    }
    // `transform` is this node's node-to-world (model-view) matrix.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // The model-view matrix computed by the last visit.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    // --- lifecycle ---------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // Pauses / resumes this node's actions, scheduled callbacks and event listeners.
    virtual void pause();
    virtual void resume();

    // --- actions -------------------------------------------------------------------------------
    // Runs `action` on this node (paused while the node is not running). Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    // --- scheduling ----------------------------------------------------------------------------
    // Calls update(dt) every frame; lower priorities run first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Keyed callbacks, unique per key on this node (scheduling a key again replaces it).
    // `repeat` N gives N + 1 calls; Scheduler::kRepeatForever never stops.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // The engine context's services (see engine/platform/EngineContext.h).
    Scheduler* getScheduler() const { return _scheduler; }
    // The actions module's manager; nullptr until the first action was made.
    ActionRunner* getActionManager() const;
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // --- user data -------------------------------------------------------------------------------
    // Not owned.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    // Retained.
    void setUserObject(Ref* object) { _userObject = object; }
    Ref* getUserObject() const { return _userObject.get(); }

protected:
    Node();
    ~Node() override;

    // Called whenever the displayed colour or opacity changed (vertex colours live there).
    virtual void updateColor() {}
    // For scenes and layers: the design size, placed by the lower-left corner (ignore-anchor
    // set) while scale and rotation pivot on the centre.
    void initFullScreen();
    // Computes this node's model-view for a visit and returns the flags for its children.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
        uint32_t flags = parentFlags;
        if (_transformUpdated) flags |= kFlagTransformDirty;
        if (_contentSizeDirty) flags |= kFlagContentSizeDirty;
        if (flags & kFlagTransformDirty) updateModelView(parentTransform);
        _transformUpdated = false;
        _contentSizeDirty = false;
        return flags;
    }
    // Whether `transform`, handed to draw() by this node's visit, is known to be 2D affine
    // without looking at it (it is the model-view computed by the last visit).
    bool isModelViewAffine2D(const Mat4& transform) const {
        return &transform == &_modelViewTransform ? _modelViewAffine2D : isAffine2D(transform);
    }

    // The fields a frame touches for every node (setters, visit, draw) come first, so that a
    // walk over thousands of nodes reads few cache lines of each.
    Vec2 _position;
    float _positionZ = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotationSkewX = 0.0f;
    float _rotationSkewY = 0.0f;
    Vec2 _anchorPointInPoints;
    // Rebuilt on read when the flags say so.
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    // Set by transform setters, cleared by the next visit: children must recompute too.
    bool _transformUpdated = true;
    bool _contentSizeDirty = true;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;
    bool _modelViewAffine2D = true;  // _modelViewTransform passes isAffine2D
    float _globalZOrder = 0.0f;
    int _localZOrder = 0;
    std::vector<Node*> _children;  // each retained
    Node* _parent = nullptr;       // not retained (the parent owns us)
    mutable Mat4 _transform;
    Mat4 _modelViewTransform;

    mutable Mat4 _inverse;
    Vec2 _anchorPoint;
    Size _contentSize;

    Color3B _realColor;
    Color3B _displayedColor;
    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    uint64_t _orderOfArrival = 0;
    int _tag = kInvalidTag;
    std::string _name;

    bool _running = false;
    bool _transitionFinished = false;
    bool _detaching = false;  // inside removeChild's exit calls: a nested removal waits

    // Taken from the engine context at construction; the action runner is asked for each time,
    // since the actions module installs it only when the first action is made.
    EngineContext& _context;
    Scheduler* _scheduler = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    void* _userData = nullptr;
    RefPtr<Ref> _userObject;

private:
    void rebuildTransform() const;
    void updateModelView(const Mat4& parentTransform);
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    void updateCascadeColor();
    void updateCascadeOpacity();
    void disableCascadeColor();
    void disableCascadeOpacity();
    // The children in drawing order, retained, for walks that run callbacks.
    std::vector<RefPtr<Node>> snapshotChildren();
};

}  // namespace engine
