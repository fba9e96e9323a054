#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/events/EventListenerTouch.h"
#include "framework/node/HZTouchEvent.h"
#include "framework/node/HZTouchTracker.h"

namespace engine {
class Event;
class EventDispatcher;
class GLProgram;
class Node;
class Scheduler;
class Touch;
}  // namespace engine

// The interactive-node mixin: paired with an engine node kind it gives that node the
// framework's one touch model (click, double click, drag, two-finger zoom and twist), the
// pressed / selected / disabled looks, saved properties, canned actions, following and cloning.
//
//     class HZSprite : public engine::Sprite, public HZBase { ... };
//
// HZBase never reaches its node by inheritance: nodeInstance() cross-casts to the engine node
// that carries the mixin, and every position, scale, visibility, action and listener operation
// goes through it. It is therefore only valid once the full object is constructed (never from
// the constructor or destructor of a base).
//
// Contract for node kinds (HZSprite, HZLayer, HZSkeletonAnimation, …):
//   - onEnter() calls doOnEnter() before the engine's own onEnter(); onExit() calls doOnExit()
//     before the engine's own onExit().
//   - They supply the content-rectangle, texture-loading, suffix-look and clone operations
//     (pure virtual below) and hzInstanceType() (1 sprite, 2 layer, 3 skeleton, 4 3D sprite).
//
// Touch model (main thread only). A touch goes idle → active (the touch-able callback accepted
// it) → [multi-touch while a second finger is down on a zoom-/rotate-able node] → idle at end,
// cancel, endThisTouch (one scheduler tick later) or cancelThisTouch (at once). Callbacks fire
// in the order: touch-able → will-move-to / moving → click or double click → move ended →
// touch ended. Every callback receives the engine node and a fresh HZTouchEvent.
//
// With touch-one-node-once on (the default) a finger that owns a node claims the process-wide
// globalMovingTouchId, and no node accepts a touch of another finger until it is released.
//
// Lifetime: the node is kept alive while one of its touch hooks runs (a callback may remove it
// from its parent), and a callback runs from a copy (it may replace or clear itself).
// Destruction stops following, drops the listeners, the pending end-of-touch tasks, the
// callbacks and the user object.
//
// The class is implemented by concern: HZBase.cpp (identity, properties, callbacks),
// HZBaseTouch.cpp (listeners and the touch model, over an HZTouchTracker), HZBaseLooks.cpp
// (pressed / selected / disabled looks, colour, opacity, gray), HZBaseSavedState.cpp,
// HZBaseActions.cpp (canned movement and fades), HZBaseFollowing.cpp (geometry between nodes
// and following) and HZBaseClone.cpp.
class HZBase {
public:
    using TouchCallback = std::function<void(engine::Node*, HZTouchEvent*)>;
    using TouchQueryCallback = std::function<bool(engine::Node*, HZTouchEvent*)>;
    using SelectedCallback = std::function<void(engine::Node*, bool)>;

    // Node kinds as classified by nodeHZInstanceType().
    static constexpr int kHZInstanceNone = 0;
    static constexpr int kHZInstanceSprite = 1;
    static constexpr int kHZInstanceLayer = 2;
    static constexpr int kHZInstanceSkeleton = 3;
    static constexpr int kHZInstanceSprite3D = 4;

    // cloneToNode: use the cloned node's own local z order.
    static constexpr int kCloneOwnZOrder = -99999;
    // Fade targets: the node's current opacity / its saved opacity.
    static constexpr int kFadeCurrentOpacity = -1;
    static constexpr int kFadeSavedOpacity = -2;

    // Id of the touch that owns a node, -1 when no finger owns one.
    static int globalMovingTouchId;

    HZBase();
    HZBase(const HZBase&) = delete;
    HZBase& operator=(const HZBase&) = delete;

    // --- identity --------------------------------------------------------------------------------
    // The engine node carrying this mixin; nullptr only while the object is being built or torn
    // down.
    engine::Node* nodeInstance() const;
    // 1 HZSprite (and derived), 2 HZLayer (and derived), 3 HZSkeletonAnimation, 4 HZSprite3D,
    // 0 anything else or null.
    static int nodeHZInstanceType(const engine::Node* node);
    int getHZInstanceType() const;
    // The node's HZBase, or nullptr.
    static HZBase* convertToHZBase(engine::Node* node);
    static const HZBase* convertToHZBase(const engine::Node* node);

    // --- callback hooks (slot order) ---------------------------------------------------------
    // Each calls its callback or returns the default (true for the two queries). Node kinds
    // override them to add work before or after the callback.
    virtual bool doEventTouchAble(engine::Node* node, HZTouchEvent* event);
    virtual void doEventClick(engine::Node* node, HZTouchEvent* event);
    virtual void doEventDblClick(engine::Node* node, HZTouchEvent* event);
    virtual bool doEventWillMoveTo(engine::Node* node, HZTouchEvent* event);
    virtual void doEventMoving(engine::Node* node, HZTouchEvent* event);
    virtual void doEventMoveEnded(engine::Node* node, HZTouchEvent* event);
    virtual void doEventSelected(engine::Node* node, bool selected);
    virtual void doEventTouchEnded(engine::Node* node, HZTouchEvent* event);
    virtual void doEventTouchCancelled(engine::Node* node, HZTouchEvent* event);
    // Entering: registers the listeners (autoAddTouchEventListener). Leaving (auto-register
    // on): drops any touch in progress (resetVariable) and both listeners.
    virtual void doOnEnter();
    virtual void doOnExit();
    virtual ~HZBase();

    // --- behaviour properties (virtual get/set pairs, slot order) --------------------------------
    virtual int64_t getDoubleClickSpeed() const { return _doubleClickSpeed; }
    virtual void setDoubleClickSpeed(int64_t milliseconds) { _doubleClickSpeed = milliseconds; }
    virtual bool getClickEffect() const { return _clickEffect; }
    virtual void setClickEffect(bool on) { _clickEffect = on; }
    virtual bool getHorizontalMove() const { return _horizontalMove; }
    virtual void setHorizontalMove(bool on) { _horizontalMove = on; }
    virtual bool getVerticalMove() const { return _verticalMove; }
    virtual void setVerticalMove(bool on) { _verticalMove = on; }
    virtual bool getMoveEffect() const { return _moveEffect; }
    virtual void setMoveEffect(bool on) { _moveEffect = on; }
    // In the parent's space. Empty (zero width and height) = no limit; a zero width or height
    // alone pins that axis to the rectangle's origin.
    virtual const engine::Rect& getMoveAbleRect() const { return _moveAbleRect; }
    virtual void setMoveAbleRect(const engine::Rect& rect) { _moveAbleRect = rect; }
    virtual float getZoomMinScale() const { return _zoomMinScale; }
    virtual void setZoomMinScale(float scale) { _zoomMinScale = scale; }
    virtual float getZoomMaxScale() const { return _zoomMaxScale; }
    virtual void setZoomMaxScale(float scale) { _zoomMaxScale = scale; }
    virtual bool getEffectOpacityEnabled() const { return _effectOpacityEnabled; }
    virtual void setEffectOpacityEnabled(bool on) { _effectOpacityEnabled = on; }
    virtual uint8_t getEffectOpacity() const { return _effectOpacity; }
    virtual void setEffectOpacity(uint8_t opacity) { _effectOpacity = opacity; }
    virtual bool getEffectColorEnabled() const { return _effectColorEnabled; }
    virtual void setEffectColorEnabled(bool on) { _effectColorEnabled = on; }
    virtual const engine::Color3B& getEffectColor() const { return _effectColor; }
    virtual void setEffectColor(const engine::Color3B& color) { _effectColor = color; }
    virtual bool getTouchOneNodeOnce() const { return _touchOneNodeOnce; }
    virtual void setTouchOneNodeOnce(bool on) { _touchOneNodeOnce = on; }

    // --- listeners and touch hooks (slot order) ---------------------------------------------------
    // addTouchEventListener(clickAble || moveAble, zoomAble || rotateAble) when auto-register
    // is on.
    virtual void autoAddTouchEventListener();
    // Creates the missing listeners asked for: the one-by-one listener (swallowing = the
    // swallows-touches property) and the all-at-once listener. Fixed priority when the touch
    // priority is non-zero, else scene-graph priority on nodeInstance().
    virtual void addTouchEventListener(bool oneByOne, bool allAtOnce);
    // Removes and forgets both listeners.
    virtual void removeTouchEventListener();
    // Hit test: the customised touch rectangle (node or world space) when set, else
    // getContentRectInNode() against the touch point in node space.
    virtual bool containsTouchLocation(engine::Touch* touch);
    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
    virtual void touchMoved(engine::Touch* touch, engine::Event* event);
    virtual void touchEnded(engine::Touch* touch, engine::Event* event);
    virtual void touchCancelled(engine::Touch* touch, engine::Event* event);
    virtual void touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual int getAnimationActionTag() const { return _animationActionTag; }
    virtual void setAnimationActionTag(int tag) { _animationActionTag = tag; }

    // --- supplied by every node kind ---------------------------------------------------------------
    virtual void loadSpriteTexture(bool async) = 0;
    virtual void unloadSpriteTexture() = 0;
    // Content size × scale.
    virtual engine::Size getContentScaleSize() = 0;
    virtual engine::Rect getContentRectInWorld() = 0;
    virtual engine::Rect getContentRectInNode() = 0;

    // --- colour, opacity, canned actions (slot order) ----------------------------------------------
    // Sets the node's value and, when the node does not cascade it, every child's (through
    // the same operation for HZBase children, plainly for others).
    virtual void setOpacityAndChildren(uint8_t opacity);
    virtual void setColorAndChildren(const engine::Color3B& color);
    // setOpacityAndChildren(0), then runActionFadeTo(duration, 255, …).
    virtual void runActionFadeIn(float duration, float delay = 0.0f, bool show = true, int depth = 0,
                                 bool stopActions = true);
    // runActionFadeTo with target kFadeCurrentOpacity / kFadeSavedOpacity.
    virtual void runActionFadeInCurrentOpacity(float duration, float delay = 0.0f, bool show = true, int depth = 0,
                                               bool stopActions = true);
    virtual void runActionFadeInSavedOpacity(float duration, float delay = 0.0f, bool show = true, int depth = 0,
                                             bool stopActions = true);
    // Fades out (children one by one on a layer that does not cascade opacity, to `depth`
    // levels of showing/hiding), then hides when `hide`.
    virtual void runActionFadeOut(float duration, float delay = 0.0f, bool hide = true, int depth = 0,
                                  bool stopActions = true);
    // Target: 0..255, kFadeCurrentOpacity, kFadeSavedOpacity; any other negative value counts
    // by its low 8 bits. Negative targets start the fade from 0.
    virtual void runActionFadeTo(float duration, int target, float delay = 0.0f, bool show = true, int depth = 0,
                                 bool stopActions = true);
    // Placed at position + offset and hidden, then: delay, show, move to the starting position.
    virtual void runActionMoveIn(float duration, const engine::Vec2& offset, float delay = 0.0f);
    // Delay, move to position + offset, hide, back to the starting position in 0 s.
    virtual void runActionMoveOut(float duration, const engine::Vec2& offset, float delay = 0.0f);
    virtual void runActionMoveTo(float duration, const engine::Vec2& position, float delay = 0.0f);
    // Delay, then removal from the parent with clean-up.
    virtual void runActionDelayRemoveSelf(float delay);
    // Delay, then `fn` (an empty fn only waits).
    virtual void runActionDelay(float delay, std::function<void()> fn);
    // A copy of this node (autoreleased), with the callbacks and touch behaviour when
    // `copyBehaviour`, and the plain sprite / colour layer / nine-slice children when
    // `clonePlainChildren`. nullptr when the copy cannot be made.
    virtual engine::Node* clone(bool copyBehaviour, bool clonePlainChildren) = 0;
    // Stores the flag and, when `recursive`, sets every HZBase child (recursively).
    virtual void setEnabled(bool enabled, bool recursive);
    virtual bool isEnabled() const { return _enabled; }
    // When the flag changes: the shared gray program (or back to the standard one); when
    // `recursive`, every HZBase child recursively and every plain child directly.
    virtual void setGrayEnabled(bool gray, bool recursive);
    virtual bool isGrayEnabled() const { return _grayEnabled; }
    // Show the look with `suffix` (+ `extra`) / without it. The suffix "|" means `extra` is the
    // whole file name to show (and removing it shows the normal file name).
    virtual void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool async) = 0;
    virtual void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) = 0;

    // --- plain properties ----------------------------------------------------------------------------
    bool isClickAble() const { return _clickAble; }
    // Turning a capability on for a running node registers its listener at once.
    void setClickAble(bool on);
    bool isMoveAble() const { return _moveAble; }
    void setMoveAble(bool on);
    bool isZoomAble() const { return _zoomAble; }
    void setZoomAble(bool on);
    bool isRotateAble() const { return _rotateAble; }
    void setRotateAble(bool on);
    bool isTouchSwallowsTouches() const { return _swallowsTouches; }
    // Also applied to an existing one-by-one listener.
    void setTouchSwallowsTouches(bool swallow);
    int getTouchPriority() const { return _touchPriority; }
    // Taken only when the current priority is non-zero or no listener exists yet (a node
    // registered with scene-graph priority keeps it); existing fixed-priority listeners follow.
    void setTouchPriority(int priority);
    bool isInvisibleTouchAble() const { return _invisibleTouchAble; }
    void setInvisibleTouchAble(bool on) { _invisibleTouchAble = on; }
    bool isRelativeMove() const { return _relativeMove; }
    void setRelativeMove(bool on) { _relativeMove = on; }
    bool isAutoRegisterTouchEventListener() const { return _autoRegisterTouchEventListener; }
    void setAutoRegisterTouchEventListener(bool on, bool recursive);

    // Customised touch rectangle: tested against the touch point in node space when
    // `inNodeSpace`, else in world space.
    void setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace);
    const engine::Rect& getCustomizeTouchRect() const { return _customizeTouchRect; }
    bool isCustomizeTouchRectSet() const { return _customizeTouchRectSet; }
    bool isCustomizeTouchRectInNodeSpace() const { return _customizeTouchRectInNodeSpace; }
    void cancelCustomizeTouchRect();

    // Effect presets. noClickMoveEffect: no click / move effect, white, 255, both effect flags
    // off. defaultClickMoveEffect: click and move effect, gray, 180, both effect flags on.
    void noClickMoveEffect();
    void defaultClickMoveEffect();

    // --- looks ------------------------------------------------------------------------------------------
    void setSelectedSpriteSuffix(const std::string& suffix, const std::string& extra, bool async);
    void setDisabledSpriteSuffix(const std::string& suffix, const std::string& extra);
    // setSelectedSpriteSuffix("|", name, false) / setDisabledSpriteSuffix("|", name).
    void setSelectedFileName(const std::string& name);
    void setDisabledFileName(const std::string& name);
    void setNormalFileName(const std::string& name) { _normalFileName = name; }
    const std::string& getSelectedSpriteSuffix() const { return _selectedSuffix; }
    const std::string& getSelectedSpriteExtra() const { return _selectedExtra; }
    bool getSelectedSpriteAsync() const { return _selectedAsync; }
    const std::string& getDisabledSpriteSuffix() const { return _disabledSuffix; }
    const std::string& getDisabledSpriteExtra() const { return _disabledExtra; }
    const std::string& getNormalFileName() const { return _normalFileName; }
    bool isSelected() const { return _selected; }
    // Stores the flag, shows the look (setEffect) and calls the selected callback.
    void setIsSelected(bool selected);
    // The pressed look on / off: the selected suffix look, the effect colour and the effect
    // opacity, each when configured.
    void setEffect(bool on);

    // --- user data ---------------------------------------------------------------------------------
    float getUserTag() const { return _userTag; }
    void setUserTag(float tag) { _userTag = tag; }
    const std::string& getUserString() const { return _userString; }
    void setUserString(const std::string& text) { _userString = text; }
    engine::Ref* getUserRef() const { return _userRef.get(); }
    // Retains the new object and releases the old one.
    void setUserRef(engine::Ref* object) { _userRef = object; }

    // --- callbacks -----------------------------------------------------------------------------------
    // Setting the click / double-click callback sets click-able to whether either is present;
    // setting the moving / move-ended / will-move-to callback sets move-able to whether any of
    // the three is present.
    void setOnTouchAble(TouchQueryCallback callback) { _onTouchAble = std::move(callback); }
    void setOnClick(TouchCallback callback);
    void setOnDoubleClick(TouchCallback callback);
    void setOnWillMoveTo(TouchQueryCallback callback);
    void setOnMoving(TouchCallback callback);
    void setOnMoveEnded(TouchCallback callback);
    void setOnSelected(SelectedCallback callback) { _onSelected = std::move(callback); }
    void setOnTouchEnded(TouchCallback callback) { _onTouchEnded = std::move(callback); }
    void setOnTouchCancelled(TouchCallback callback) { _onTouchCancelled = std::move(callback); }
    const TouchQueryCallback& getOnTouchAble() const { return _onTouchAble; }
    const TouchCallback& getOnClick() const { return _onClick; }
    const TouchCallback& getOnDoubleClick() const { return _onDoubleClick; }
    const TouchQueryCallback& getOnWillMoveTo() const { return _onWillMoveTo; }
    const TouchCallback& getOnMoving() const { return _onMoving; }
    const TouchCallback& getOnMoveEnded() const { return _onMoveEnded; }
    const SelectedCallback& getOnSelected() const { return _onSelected; }
    const TouchCallback& getOnTouchEnded() const { return _onTouchEnded; }
    const TouchCallback& getOnTouchCancelled() const { return _onTouchCancelled; }

    // --- ending a touch from code -------------------------------------------------------------------
    // Ignores the rest of this touch and, on the next scheduler tick, runs the end-of-touch
    // sequence (touchEnded) as if the finger had lifted; the real lift then fires nothing.
    void endThisTouch(engine::Touch* touch);
    // Restores the normal look and drops the touch at once; no callback fires.
    void cancelThisTouch(engine::Touch* touch);

    // --- touch state (read-only) -----------------------------------------------------------------------
    int getTouchId() const { return _touch.touchId(); }
    bool isTouchActive() const { return _touch.isActive(); }
    bool isMultiTouchActive() const { return _touch.isMultiTouch(); }
    bool isTouchEndedByCode() const { return _touch.isEndedByCode(); }
    // The still-a-click state of the current touch (HZTouchEvent::isClick reads it).
    bool getIsClick() const { return _touch.isClick(); }
    void setIsClick(bool click) { _touch.setClick(click); }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener.get(); }
    engine::EventListenerTouchAllAtOnce* getTouchesListener() const { return _touchesListener.get(); }

    // --- saved properties ------------------------------------------------------------------------------
    const engine::Vec2& getSavedPosition() const { return _savedPosition; }
    void setSavedPosition(const engine::Vec2& position) { _savedPosition = position; }
    float getSavedScaleX() const { return _savedScaleX; }
    void setSavedScaleX(float scale) { _savedScaleX = scale; }
    float getSavedScaleY() const { return _savedScaleY; }
    void setSavedScaleY(float scale) { _savedScaleY = scale; }
    float getSavedRotation() const { return _savedRotation; }
    void setSavedRotation(float degrees) { _savedRotation = degrees; }
    int getSavedZOrder() const { return _savedZOrder; }
    void setSavedZOrder(int z) { _savedZOrder = z; }
    int getSavedGlobalZOrder() const { return _savedGlobalZOrder; }
    void setSavedGlobalZOrder(int z) { _savedGlobalZOrder = z; }
    bool getSavedVisible() const { return _savedVisible; }
    void setSavedVisible(bool visible) { _savedVisible = visible; }
    bool getSavedEnabled() const { return _savedEnabled; }
    // Also the direct HZBase children's saved flag when `recursive`.
    void setSavedEnabled(bool enabled, bool recursive);
    uint8_t getSavedOpacity() const { return _savedOpacity; }
    void setSavedOpacity(uint8_t opacity) { _savedOpacity = opacity; }

    void saveCurrentPosition();
    void saveCurrentScale();
    void saveCurrentRotation();
    void saveCurrentZOrder();
    // Stored as int (the fraction is dropped).
    void saveCurrentGlobalZOrder();
    void saveCurrentVisible();
    void saveCurrentOpacity();
    // Also every HZBase descendant's when `recursive`.
    void saveCurrentEnabled(bool recursive);
    // All of the above; enabled without recursion.
    void saveCurrentProperties();

    // With duration > 0 an action of that length (move-to, scale-to, rotate-to, fade-to), else
    // the value is set at once.
    void restoreSavedPosition(float duration = 0.0f);
    void restoreSavedScale(float duration = 0.0f);
    void restoreSavedRotation(float duration = 0.0f);
    void restoreSavedOpacity(float duration = 0.0f);
    void restoreSavedZOrder();
    void restoreSavedGlobalZOrder();
    void restoreSavedVisible();
    // setEnabled(saved, false), then the same on every HZBase descendant when `recursive`.
    void restoreSavedEnabled(bool recursive);
    // Sequence: enabled = enabledDuring (recursive as given), wait `delay`, move to the saved
    // position in `duration`, enabled = enabledAfter, then `done` (may be empty).
    void restoreSavedPosition(float duration, bool enabledDuring, bool enabledAfter, bool recursive, float delay,
                              std::function<void()> done);

    // --- geometry ---------------------------------------------------------------------------------------
    // The position in world space (the plain position without a parent).
    engine::Vec2 getPositionWorld() const;
    // Places the node at a world point (nothing without a parent).
    void setPositionWorld(const engine::Vec2& worldPoint);
    // Takes the other node's world position.
    void setPositionFromNode(const engine::Node* other);
    // This node's world position in `node`'s space.
    engine::Vec2 getPositionInNode(const engine::Node* node) const;
    // The other node's world position in this node's parent's space.
    engine::Vec2 getPositionFromNode(const engine::Node* other) const;
    // This node's world scale divided by `node`'s world scale, per axis.
    engine::Vec2 getScaleInNode(const engine::Node* node) const;
    // The other node's world scale divided by the world scale of this node's parent.
    engine::Vec2 getScaleFromNode(const engine::Node* other) const;
    // This node's world rotation minus `node`'s (degrees).
    float getRotationInNode(const engine::Node* node) const;
    // The other node's world rotation minus that of this node's parent.
    float getRotationFromNode(const engine::Node* other) const;

    // --- following --------------------------------------------------------------------------------------
    // A node: follow it every frame (its world position mapped into this node's parent, plus
    // `offset`; optionally its scale and rotation). nullptr: stop. The followed node is
    // retained while it is followed.
    void followNode(engine::Node* node, const engine::Vec2& offset = engine::Vec2(), bool followScale = false,
                    bool followRotation = false);
    engine::Node* getFollowingNode() const { return _followingNode.get(); }
    const engine::Vec2& getFollowingOffset() const { return _followingOffset; }
    bool isFollowingScale() const { return _followScale; }
    bool isFollowingRotation() const { return _followRotation; }
    // The per-frame step of following (scheduled only while following).
    void updateFollowing(float dt);

    // --- cloning ------------------------------------------------------------------------------------------
    // Clones the node into `target` exactly over the original on screen, with z order `zOrder`
    // (kCloneOwnZOrder: the node's own local z order). Returns the clone (owned by `target`), or
    // nullptr when there is no target or the clone cannot be made.
    engine::Node* cloneToNode(engine::Node* target, int zOrder, bool copyBehaviour, bool clonePlainChildren);
    // Copies node placement and HZBase settings from `source` to `destination` (see the
    // source for the exact list).
    static void copyProperties(const HZBase* source, HZBase* destination, bool copyBehaviour);
    // Clones every child of `source` into `destination`: HZBase children through clone(), and
    // with `clonePlainChildren` plain sprites, colour / gradient layers and nine-slice sprites
    // (without their own children); other plain kinds are skipped.
    static void cloneSubNodes(const engine::Node* source, engine::Node* destination, bool copyBehaviour,
                              bool clonePlainChildren);

    // Gives `node` a program if its kind draws with one (sprites, nine-slice sprites, sprite
    // batches); other kinds are left alone.
    static void setNodeGLProgram(engine::Node* node, engine::GLProgram* program);

protected:
    // 1 sprite, 2 layer, 3 skeleton, 4 3D sprite (kHZInstance…).
    virtual int hzInstanceType() const = 0;
    // How this node takes the gray (or the standard) program; node kinds whose drawing is not
    // covered by setNodeGLProgram override it.
    virtual void applyGLProgram(engine::GLProgram* program);

    // The children of `node` in order, each retained: the walks over them call virtual
    // operations of node kinds, which may change the tree. Empty for a null node.
    static std::vector<engine::RefPtr<engine::Node>> retainedChildren(const engine::Node* node);

    // Fills an event for `touch` (updating the running maxima).
    HZTouchEvent newTouchEvent(engine::Touch* touch);
    // Whether a touch of this node shows the pressed look (setEffect(true)) and takes it away
    // again: click-able with the click effect or move-able with the move effect, either with
    // a selected suffix look instead of the effect.
    bool showsPressedLook() const;
    // Drops the touch in progress and the two-finger history (releases globalMovingTouchId when
    // this node owns it).
    void resetVariable();
    // The scheduler target of this node's own tasks (end of touch, following).
    void* schedulerTarget() { return this; }

    // Behaviour.
    bool _clickAble = false;
    bool _moveAble = false;
    bool _zoomAble = false;
    bool _rotateAble = false;
    bool _swallowsTouches = true;
    int _touchPriority = 0;
    bool _enabled = true;
    bool _invisibleTouchAble = false;
    bool _horizontalMove = true;
    bool _verticalMove = true;
    bool _relativeMove = true;
    engine::Rect _moveAbleRect;
    float _zoomMinScale = 0.5f;
    float _zoomMaxScale = 2.0f;
    bool _touchOneNodeOnce = true;
    int64_t _doubleClickSpeed = 250;
    bool _clickEffect = true;
    bool _moveEffect = true;
    bool _effectOpacityEnabled = true;
    uint8_t _effectOpacity = 200;
    bool _effectColorEnabled = true;
    engine::Color3B _effectColor = engine::Color3B::gray();
    engine::Rect _customizeTouchRect;
    bool _customizeTouchRectInNodeSpace = false;
    bool _customizeTouchRectSet = false;
    bool _autoRegisterTouchEventListener = true;
    bool _selected = false;
    bool _grayEnabled = false;
    int _animationActionTag = 0;
    float _userTag = -1.0f;
    std::string _userString;
    engine::RefPtr<engine::Ref> _userRef;

    // Looks.
    std::string _selectedSuffix;
    std::string _selectedExtra;
    bool _selectedAsync = false;
    std::string _disabledSuffix;
    std::string _disabledExtra;
    std::string _normalFileName;

    // Saved properties.
    engine::Vec2 _savedPosition;
    float _savedScaleX = 1.0f;
    float _savedScaleY = 1.0f;
    float _savedRotation = 0.0f;
    int _savedZOrder = 0;
    int _savedGlobalZOrder = 0;
    bool _savedVisible = true;
    bool _savedEnabled = true;
    uint8_t _savedOpacity = 255;

    // Following.
    engine::RefPtr<engine::Node> _followingNode;
    engine::Vec2 _followingOffset;
    bool _followScale = false;
    bool _followRotation = false;

    // Callbacks.
    TouchQueryCallback _onTouchAble;
    TouchCallback _onClick;
    TouchCallback _onDoubleClick;
    TouchQueryCallback _onWillMoveTo;
    TouchCallback _onMoving;
    TouchCallback _onMoveEnded;
    SelectedCallback _onSelected;
    TouchCallback _onTouchEnded;
    TouchCallback _onTouchCancelled;

    // The touch in progress.
    HZTouchTracker _touch;

    // Listeners (also retained by the dispatcher they were added to).
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> _touchesListener;
    engine::EventDispatcher* _listenerDispatcher = nullptr;

    // "EndTouchId" + this counter keys every endThisTouch task.
    static int s_endTouchIdCounter;

private:
    mutable engine::Node* _nodeInstance = nullptr;  // cached cross-cast
    bool _followScheduled = false;
    // The scheduler this object's own tasks went to (end of touch, following), if any.
    engine::Scheduler* _taskScheduler = nullptr;
};
