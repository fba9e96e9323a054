#include "framework/node/HZBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/nodes/Scale9Sprite.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/SpriteBatchNode.h"
#include "framework/platform/HZUtils.h"
#include "framework/shader/HZSpriteShaderGray.h"

using engine::Color3B;
using engine::Event;
using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Touch;
using engine::Vec2;

int HZBase::globalMovingTouchId = -1;
int HZBase::s_endTouchIdCounter = 0;

namespace {

constexpr const char* kLogTag = "HZUtils";
// A finger that strays this far (world points, either axis) from where it went down no longer
// clicks.
constexpr float kClickSlop = 15.0f;
// A step larger than this (world points) sets the drag direction on its axis.
constexpr float kDirectionStep = 20.0f;
constexpr double kDegreesPerRadian = 57.295780181884766;

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

// |scale × factor| kept in [minimum, maximum], with the sign of `scale`: a pinch that closes
// faster than half a screen width per step shrinks to the minimum instead of mirroring.
float zoomedScale(float scale, double factor, float minimum, float maximum) {
    double magnitude = std::fabs(static_cast<double>(scale)) * factor;
    magnitude = std::max(magnitude, static_cast<double>(minimum));
    magnitude = std::min(magnitude, static_cast<double>(maximum));
    return std::signbit(scale) ? -static_cast<float>(magnitude) : static_cast<float>(magnitude);
}

// Runs a copy of `callback`: a callback may replace or clear itself (or its node's other
// callbacks) while it runs, which would destroy the closure under its own feet.
template <typename Callback, typename... Args>
auto callHeld(const Callback& callback, Args... args) {
    Callback held = callback;
    return held(args...);
}

float clampToSpan(float value, float origin, float length) {
    float lo = std::min(origin, origin + length);
    float hi = std::max(origin, origin + length);
    return std::max(lo, std::min(value, hi));
}

}  // namespace

HZBase::HZBase() = default;

HZBase::~HZBase() {
    // The engine node may already be torn down here (depending on the order of the bases), so
    // only what this object stored itself is used.
    if (_touchId != -1 && globalMovingTouchId == _touchId) globalMovingTouchId = -1;
    if (_taskScheduler) _taskScheduler->unscheduleAllForTarget(schedulerTarget());
    if (_listenerDispatcher) {
        if (_touchListener) _listenerDispatcher->removeEventListener(_touchListener.get());
        if (_touchesListener) _listenerDispatcher->removeEventListener(_touchesListener.get());
    }
    // Callbacks may capture objects that point back here: drop them while we still exist.
    _onTouchAble = nullptr;
    _onClick = nullptr;
    _onDoubleClick = nullptr;
    _onWillMoveTo = nullptr;
    _onMoving = nullptr;
    _onMoveEnded = nullptr;
    _onSelected = nullptr;
    _onTouchEnded = nullptr;
    _onTouchCancelled = nullptr;
    _userRef = nullptr;
    _followingNode = nullptr;
}

std::vector<RefPtr<Node>> HZBase::retainedChildren(const Node* node) {
    std::vector<RefPtr<Node>> out;
    if (!node) return out;
    out.reserve(node->getChildren().size());
    for (Node* child : node->getChildren()) out.emplace_back(child);
    return out;
}

// --- identity --------------------------------------------------------------------------------

Node* HZBase::nodeInstance() const {
    if (!_nodeInstance) _nodeInstance = dynamic_cast<Node*>(const_cast<HZBase*>(this));
    return _nodeInstance;
}

int HZBase::nodeHZInstanceType(const Node* node) {
    const HZBase* base = convertToHZBase(node);
    return base ? base->hzInstanceType() : kHZInstanceNone;
}

int HZBase::getHZInstanceType() const {
    return nodeHZInstanceType(nodeInstance());
}

HZBase* HZBase::convertToHZBase(Node* node) {
    return dynamic_cast<HZBase*>(node);
}

const HZBase* HZBase::convertToHZBase(const Node* node) {
    return dynamic_cast<const HZBase*>(node);
}

// --- callback hooks --------------------------------------------------------------------------

bool HZBase::doEventTouchAble(Node* node, HZTouchEvent* event) {
    return _onTouchAble ? callHeld(_onTouchAble, node, event) : true;
}

void HZBase::doEventClick(Node* node, HZTouchEvent* event) {
    if (_onClick) callHeld(_onClick, node, event);
}

void HZBase::doEventDblClick(Node* node, HZTouchEvent* event) {
    if (_onDoubleClick) callHeld(_onDoubleClick, node, event);
}

bool HZBase::doEventWillMoveTo(Node* node, HZTouchEvent* event) {
    return _onWillMoveTo ? callHeld(_onWillMoveTo, node, event) : true;
}

void HZBase::doEventMoving(Node* node, HZTouchEvent* event) {
    if (_onMoving) callHeld(_onMoving, node, event);
}

void HZBase::doEventMoveEnded(Node* node, HZTouchEvent* event) {
    if (_onMoveEnded) callHeld(_onMoveEnded, node, event);
}

void HZBase::doEventSelected(Node* node, bool selected) {
    if (_onSelected) callHeld(_onSelected, node, selected);
}

void HZBase::doEventTouchEnded(Node* node, HZTouchEvent* event) {
    if (_onTouchEnded) callHeld(_onTouchEnded, node, event);
}

void HZBase::doEventTouchCancelled(Node* node, HZTouchEvent* event) {
    if (_onTouchCancelled) callHeld(_onTouchCancelled, node, event);
}

void HZBase::doOnEnter() {
    autoAddTouchEventListener();
}

void HZBase::doOnExit() {
    if (!_autoRegisterTouchEventListener) return;
    resetVariable();
    removeTouchEventListener();
}

// --- capabilities and callbacks ----------------------------------------------------------------

void HZBase::setClickAble(bool on) {
    _clickAble = on;
    Node* node = nodeInstance();
    if (on && node && node->isRunning()) autoAddTouchEventListener();
}

void HZBase::setMoveAble(bool on) {
    _moveAble = on;
    Node* node = nodeInstance();
    if (on && node && node->isRunning()) autoAddTouchEventListener();
}

void HZBase::setZoomAble(bool on) {
    _zoomAble = on;
    Node* node = nodeInstance();
    if (on && node && node->isRunning()) autoAddTouchEventListener();
}

void HZBase::setRotateAble(bool on) {
    _rotateAble = on;
    Node* node = nodeInstance();
    if (on && node && node->isRunning()) autoAddTouchEventListener();
}

void HZBase::setOnClick(TouchCallback callback) {
    _onClick = std::move(callback);
    setClickAble(_onClick || _onDoubleClick);
}

void HZBase::setOnDoubleClick(TouchCallback callback) {
    _onDoubleClick = std::move(callback);
    setClickAble(_onClick || _onDoubleClick);
}

void HZBase::setOnWillMoveTo(TouchQueryCallback callback) {
    _onWillMoveTo = std::move(callback);
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void HZBase::setOnMoving(TouchCallback callback) {
    _onMoving = std::move(callback);
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void HZBase::setOnMoveEnded(TouchCallback callback) {
    _onMoveEnded = std::move(callback);
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void HZBase::setTouchSwallowsTouches(bool swallow) {
    _swallowsTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void HZBase::setTouchPriority(int priority) {
    const bool hasListener = _touchListener || _touchesListener;
    // A node registered in scene-graph order keeps that order.
    if (_touchPriority == 0 && hasListener) return;
    _touchPriority = priority;
    if (!hasListener) return;
    if (priority == 0) {
        // The dispatcher has no fixed priority 0: go back to scene-graph order by registering
        // again.
        const bool oneByOne = _touchListener, allAtOnce = _touchesListener;
        removeTouchEventListener();
        addTouchEventListener(oneByOne, allAtOnce);
        return;
    }
    if (_touchListener) _listenerDispatcher->setPriority(_touchListener.get(), priority);
    if (_touchesListener) _listenerDispatcher->setPriority(_touchesListener.get(), priority);
}

void HZBase::setAutoRegisterTouchEventListener(bool on, bool recursive) {
    _autoRegisterTouchEventListener = on;
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        if (HZBase* base = convertToHZBase(child.get())) base->setAutoRegisterTouchEventListener(on, true);
    }
}

void HZBase::setCustomizeTouchRect(const Rect& rect, bool inNodeSpace) {
    _customizeTouchRect = rect;
    _customizeTouchRectInNodeSpace = inNodeSpace;
    _customizeTouchRectSet = true;
}

void HZBase::cancelCustomizeTouchRect() {
    _customizeTouchRectSet = false;
}

void HZBase::noClickMoveEffect() {
    setClickEffect(false);
    setMoveEffect(false);
    setEffectColor(Color3B::white());
    setEffectOpacity(255);
    setEffectColorEnabled(false);
    setEffectOpacityEnabled(false);
}

void HZBase::defaultClickMoveEffect() {
    setClickEffect(true);
    setMoveEffect(true);
    setEffectColor(Color3B::gray());
    setEffectOpacity(180);
    setEffectColorEnabled(true);
    setEffectOpacityEnabled(true);
}

// --- looks -----------------------------------------------------------------------------------

void HZBase::setSelectedSpriteSuffix(const std::string& suffix, const std::string& extra, bool async) {
    _selectedSuffix = suffix;
    _selectedExtra = extra;
    _selectedAsync = async;
}

void HZBase::setDisabledSpriteSuffix(const std::string& suffix, const std::string& extra) {
    _disabledSuffix = suffix;
    _disabledExtra = extra;
}

void HZBase::setSelectedFileName(const std::string& name) {
    setSelectedSpriteSuffix("|", name, false);
}

void HZBase::setDisabledFileName(const std::string& name) {
    setDisabledSpriteSuffix("|", name);
}

void HZBase::setIsSelected(bool selected) {
    _selected = selected;
    setEffect(selected);
    doEventSelected(nodeInstance(), selected);
}

void HZBase::setEffect(bool on) {
    if (!_selectedSuffix.empty()) {
        if (on) {
            loadSpriteTextureAddSuffix(_selectedSuffix, _selectedExtra, _selectedAsync);
        } else {
            loadSpriteTextureRemoveSuffix(_selectedSuffix, _selectedAsync);
        }
    }
    if (_effectColorEnabled) setColorAndChildren(on ? _effectColor : Color3B::white());
    if (_effectOpacityEnabled) setOpacityAndChildren(on ? _effectOpacity : 255);
}

void HZBase::setOpacityAndChildren(uint8_t opacity) {
    Node* node = nodeInstance();
    if (!node) return;
    node->setOpacity(opacity);
    if (node->isCascadeOpacityEnabled()) return;
    for (const RefPtr<Node>& child : retainedChildren(node)) {
        if (HZBase* base = convertToHZBase(child.get())) {
            base->setOpacityAndChildren(opacity);
        } else {
            child->setOpacity(opacity);
        }
    }
}

void HZBase::setColorAndChildren(const Color3B& color) {
    Node* node = nodeInstance();
    if (!node) return;
    node->setColor(color);
    if (node->isCascadeColorEnabled()) return;
    for (const RefPtr<Node>& child : retainedChildren(node)) {
        if (HZBase* base = convertToHZBase(child.get())) {
            base->setColorAndChildren(color);
        } else {
            child->setColor(color);
        }
    }
}

// --- enabling and gray -----------------------------------------------------------------------

void HZBase::setEnabled(bool enabled, bool recursive) {
    _enabled = enabled;
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        if (HZBase* base = convertToHZBase(child.get())) base->setEnabled(enabled, true);
    }
}

void HZBase::setGrayEnabled(bool gray, bool recursive) {
    engine::GLProgram* program =
        gray ? HZSpriteShaderGray::getShader()
             : engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgramCache::kPositionTextureColorWorld);
    if (gray != _grayEnabled) {
        _grayEnabled = gray;
        applyGLProgram(program);
    }
    if (!recursive) return;
    for (const RefPtr<Node>& child : retainedChildren(nodeInstance())) {
        if (HZBase* base = convertToHZBase(child.get())) {
            base->setGrayEnabled(gray, true);
        } else {
            setNodeGLProgram(child.get(), program);
        }
    }
}

void HZBase::applyGLProgram(engine::GLProgram* program) {
    setNodeGLProgram(nodeInstance(), program);
}

void HZBase::setNodeGLProgram(Node* node, engine::GLProgram* program) {
    if (!node) return;
    // A null program hands the node back to its kind's default program.
    engine::GLProgramState* state = program ? engine::GLProgramState::getOrCreateWithGLProgram(program) : nullptr;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        sprite->setGLProgramState(state);
    } else if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(node)) {
        nine->setGLProgramState(state);
    } else if (auto* batch = dynamic_cast<engine::SpriteBatchNode*>(node)) {
        batch->setGLProgramState(state);
    }
}

// --- listeners -------------------------------------------------------------------------------

void HZBase::autoAddTouchEventListener() {
    if (!_autoRegisterTouchEventListener) return;
    addTouchEventListener(_clickAble || _moveAble, _zoomAble || _rotateAble);
}

void HZBase::addTouchEventListener(bool oneByOne, bool allAtOnce) {
    Node* node = nodeInstance();
    if (!node) return;
    engine::EventDispatcher* dispatcher = node->getEventDispatcher();
    if (!dispatcher) return;
    auto registerListener = [&](engine::EventListener* listener) {
        return _touchPriority != 0 ? dispatcher->addEventListenerWithFixedPriority(listener, _touchPriority)
                                   : dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    };
    // Every hook keeps the node alive while it runs: a callback may remove it from its parent.
    if (oneByOne && !_touchListener) {
        engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(_swallowsTouches);
        listener->onTouchBegan = [this](Touch* touch, Event* event) {
            RefPtr<Node> keep(nodeInstance());
            return touchBegan(touch, event);
        };
        listener->onTouchMoved = [this](Touch* touch, Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchMoved(touch, event);
        };
        listener->onTouchEnded = [this](Touch* touch, Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchEnded(touch, event);
        };
        listener->onTouchCancelled = [this](Touch* touch, Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchCancelled(touch, event);
        };
        if (registerListener(listener)) {
            _touchListener = listener;
            _listenerDispatcher = dispatcher;
        }
    }
    if (allAtOnce && !_touchesListener) {
        engine::EventListenerTouchAllAtOnce* listener = engine::EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchesBegan(touches, event);
        };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchesMoved(touches, event);
        };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchesEnded(touches, event);
        };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchesCancelled(touches, event);
        };
        if (registerListener(listener)) {
            _touchesListener = listener;
            _listenerDispatcher = dispatcher;
        }
    }
}

void HZBase::removeTouchEventListener() {
    if (_listenerDispatcher) {
        if (_touchListener) _listenerDispatcher->removeEventListener(_touchListener.get());
        if (_touchesListener) _listenerDispatcher->removeEventListener(_touchesListener.get());
    }
    _touchListener = nullptr;
    _touchesListener = nullptr;
}

// --- hit test and touch state ---------------------------------------------------------------------

bool HZBase::containsTouchLocation(Touch* touch) {
    Node* node = nodeInstance();
    if (!node || !touch) return false;
    const Vec2 world = touch->getLocation();
    if (_customizeTouchRectSet) {
        const Vec2 point = _customizeTouchRectInNodeSpace ? node->convertToNodeSpace(world) : world;
        return _customizeTouchRect.containsPoint(point);
    }
    return getContentRectInNode().containsPoint(node->convertToNodeSpace(world));
}

HZTouchEvent HZBase::newTouchEvent(Touch* touch) {
    HZTouchEvent event;
    event.touch = touch;
    event.target = this;
    Node* node = nodeInstance();
    const Vec2 world = touch ? touch->getLocation() : _touchPreviousWorld;
    Node* parent = node ? node->getParent() : nullptr;
    const Vec2 point = parent ? parent->convertToNodeSpace(world) : _touchPreviousPoint;
    event.point = point;
    event.offsetFromStart = point - _touchStartPoint;
    event.worldOffsetFromStart = world - _touchStartWorld;
    _maxWorldOffset.x = std::max(_maxWorldOffset.x, std::fabs(event.worldOffsetFromStart.x));
    _maxWorldOffset.y = std::max(_maxWorldOffset.y, std::fabs(event.worldOffsetFromStart.y));
    event.maxWorldOffset = _maxWorldOffset;
    event.worldOffsetFromLast = world - _touchPreviousWorld;
    event.worldOffsetFromTurn = world - _touchTurnWorld;
    event.elapsedMs = HZUtils::millisecond() - _touchStartTime;
    return event;
}

void HZBase::resetVariable() {
    if (_touchId != -1 && globalMovingTouchId == _touchId) globalMovingTouchId = -1;
    _touchId = -1;
    _touchActive = false;
    _multiTouchActive = false;
    _secondFingerSeen = false;
    _previousTwoFingerDistance = 0.0;
    _previousTwoFingerAngle = 0.0;
}

// --- one finger ----------------------------------------------------------------------------------

bool HZBase::touchBegan(Touch* touch, Event* /*event*/) {
    _touchEndedByCode = false;
    Node* node = nodeInstance();
    if (!node || !touch) return false;
    if (!((_moveAble || _clickAble) && _enabled)) return false;
    if (!_invisibleTouchAble && !HZUtils::isVisibleInParent(node)) return false;
    const int id = touch->getId();
    if (globalMovingTouchId != -1 && globalMovingTouchId != id && _touchOneNodeOnce) return false;
    if (_touchActive || _secondFingerSeen) return false;
    if (!containsTouchLocation(touch)) return false;

    const int previousGlobalId = globalMovingTouchId;
    _touchId = id;
    _primaryTouchId = id;
    globalMovingTouchId = id;
    _touchActive = true;
    _touchStartNodePosition = node->getPosition();
    const Vec2 world = touch->getLocation();
    Node* parent = node->getParent();
    const Vec2 point = parent ? parent->convertToNodeSpace(world) : _touchPreviousPoint;
    _touchStartPoint = point;
    _touchPreviousPoint = point;
    _touchStartWorld = world;
    _touchPreviousWorld = world;
    _touchTurnWorld = world;
    _maxWorldOffset = Vec2();
    _previousTwoFingerDistance = 0.0;
    _previousTwoFingerAngle = 0.0;
    _touchStartTime = HZUtils::millisecond();
    _firstMove = true;
    _isClick = true;

    HZTouchEvent event = newTouchEvent(touch);
    if (!doEventTouchAble(node, &event)) {
        // Undo the claim; a node in front that shares this finger keeps its own.
        _touchId = -1;
        globalMovingTouchId = previousGlobalId;
        _touchActive = false;
        _secondFingerSeen = false;
        return false;
    }
    const bool selectedLook = !_selectedSuffix.empty();
    if ((_clickAble && (_clickEffect || selectedLook)) || (_moveAble && (_moveEffect || selectedLook))) {
        setEffect(true);
    }
    return true;
}

void HZBase::touchMoved(Touch* touch, Event* /*event*/) {
    Node* node = nodeInstance();
    if (!node || !touch) return;
    const Vec2 world = touch->getLocation();
    Node* parent = node->getParent();
    const Vec2 point = parent ? parent->convertToNodeSpace(world) : _touchPreviousPoint;
    auto recordPrevious = [&] {
        _touchPreviousPoint = point;
        _touchPreviousWorld = world;
    };
    if (_multiTouchActive || _touchEndedByCode) {
        recordPrevious();
        return;
    }
    if (_isClick) {
        _isClick = !_secondFingerSeen && std::fabs(world.x - _touchStartWorld.x) < kClickSlop &&
                   std::fabs(world.y - _touchStartWorld.y) < kClickSlop;
    }
    if (_moveAble) {
        HZTouchEvent event = newTouchEvent(touch);
        const Vec2 step = world - _touchPreviousWorld;
        const bool directionX =
            step.x > kDirectionStep ? true : (step.x < -kDirectionStep ? false : _moveDirectionXPositive);
        const bool directionY =
            step.y > kDirectionStep ? true : (step.y < -kDirectionStep ? false : _moveDirectionYPositive);
        if (!_firstMove && (directionX != _moveDirectionXPositive || directionY != _moveDirectionYPositive)) {
            _touchTurnWorld = _touchPreviousWorld;
        }
        _moveDirectionXPositive = directionX;
        _moveDirectionYPositive = directionY;
        _firstMove = false;

        if (!_horizontalMove && !_verticalMove) {
            event.point = point;
        } else {
            Vec2 position = _relativeMove ? node->getPosition() : _touchStartNodePosition;
            const Vec2 reference = _relativeMove ? _touchPreviousPoint : _touchStartPoint;
            if (_horizontalMove) position.x += point.x - reference.x;
            if (_verticalMove) position.y += point.y - reference.y;
            if (_moveAbleRect.size.width != 0.0f || _moveAbleRect.size.height != 0.0f) {
                position.x = clampToSpan(position.x, _moveAbleRect.origin.x, _moveAbleRect.size.width);
                position.y = clampToSpan(position.y, _moveAbleRect.origin.y, _moveAbleRect.size.height);
            }
            event.point = position;
            if (!doEventWillMoveTo(node, &event) || !_moveAble || _touchEndedByCode) {
                recordPrevious();
                return;
            }
            node->setPosition(position);
        }
        doEventMoving(node, &event);
    }
    if (_clickAble && !_moveAble && !_isClick && (_clickEffect || !_selectedSuffix.empty())) {
        setEffect(_selected);
    }
    recordPrevious();
}

void HZBase::touchEnded(Touch* touch, Event* /*event*/) {
    if (_touchEndedByCode || !_touchActive) return;
    Node* node = nodeInstance();
    if (!node) return;
    const bool selectedLook = !_selectedSuffix.empty();
    if ((_clickAble && (_clickEffect || selectedLook)) || (_moveAble && (_moveEffect || selectedLook))) {
        setEffect(_selected);
    }
    HZTouchEvent event = newTouchEvent(touch);
    if (_clickAble && _isClick && !_secondFingerSeen && _enabled) {
        const int64_t now = HZUtils::millisecond();
        if (now - _lastClickTime > _doubleClickSpeed || !_onDoubleClick) {
            doEventClick(node, &event);
        } else {
            doEventDblClick(node, &event);
        }
        _lastClickTime = now;
    }
    if (_moveAble && (!_isClick || !_clickAble)) doEventMoveEnded(node, &event);
    if (globalMovingTouchId == _touchId) globalMovingTouchId = -1;
    _touchId = -1;
    _touchActive = false;
    _secondFingerSeen = false;
    doEventTouchEnded(node, &event);
}

void HZBase::touchCancelled(Touch* touch, Event* event) {
    engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s", "touchCancelled", "touch cancelled");
    Node* node = nodeInstance();
    if (!node) return;
    HZTouchEvent cancelEvent = newTouchEvent(touch);
    doEventTouchCancelled(node, &cancelEvent);
    touchEnded(touch, event);
}

// --- two fingers ---------------------------------------------------------------------------------

void HZBase::touchesBegan(const std::vector<Touch*>& touches, Event* /*event*/) {
    if (!_touchActive || !(_zoomAble || _rotateAble)) return;
    for (Touch* touch : touches) {
        if (touch && touch->getId() != _primaryTouchId) {
            _multiTouchActive = true;
            _secondFingerSeen = true;
            _isClick = false;
            return;
        }
    }
}

void HZBase::touchesMoved(const std::vector<Touch*>& touches, Event* /*event*/) {
    if (!_touchActive || !_multiTouchActive || _touchEndedByCode) return;
    Node* node = nodeInstance();
    if (!node) return;
    Touch* second = nullptr;
    for (Touch* touch : touches) {
        if (touch && touch->getId() != _primaryTouchId) {
            second = touch;
            break;
        }
    }
    if (!second) return;
    // The primary finger's position is kept current by the single-touch hook.
    const Vec2 v = second->getLocation() - _touchPreviousWorld;
    const double distance = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
    if (_previousTwoFingerDistance == 0.0) {
        _previousTwoFingerDistance = distance;
        return;
    }
    if (_zoomAble) {
        const float screenWidth = engine::Director::getInstance()->getWinSize().width;
        if (screenWidth > 0.0f) {
            const double factor = (distance - _previousTwoFingerDistance) / screenWidth * 2.0 + 1.0;
            const float scaleX = node->getScaleX();
            const float scaleY = node->getScaleY();
            const float newX = zoomedScale(scaleX, factor, _zoomMinScale, _zoomMaxScale);
            if (scaleX != scaleY) {
                node->setScaleX(newX);
                node->setScaleY(zoomedScale(scaleY, factor, _zoomMinScale, _zoomMaxScale));
            } else {
                node->setScale(newX);
            }
        }
    }
    if (_rotateAble) {
        // The direction of v in [0, 360): atan(|y| / |x|) put in its quadrant. The axes belong
        // to the quadrant that continues them (left is 180, down is 270), so a twist through an
        // axis does not jump; fingers at one point give 0 rather than NaN.
        double angle =
            std::atan2(std::fabs(static_cast<double>(v.y)), std::fabs(static_cast<double>(v.x))) * kDegreesPerRadian;
        if (v.x < 0 && v.y >= 0) {
            angle = 180.0 - angle;
        } else if (v.x < 0 && v.y < 0) {
            angle = 180.0 + angle;
        } else if (v.x >= 0 && v.y < 0) {
            angle = 360.0 - angle;
        }
        if (_previousTwoFingerAngle != 0.0) {
            double rotation = node->getRotation() - (angle - _previousTwoFingerAngle);
            if (rotation > 360.0) {
                rotation -= 360.0;
            } else if (rotation < 0.0) {
                rotation += 360.0;
            }
            node->setRotation(static_cast<float>(rotation));
        }
        _previousTwoFingerAngle = angle;
    }
    _previousTwoFingerDistance = distance;
}

void HZBase::touchesEnded(const std::vector<Touch*>& /*touches*/, Event* /*event*/) {
    _multiTouchActive = false;
    _previousTwoFingerDistance = 0.0;
    _previousTwoFingerAngle = 0.0;
}

void HZBase::touchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s", "touchesCancelled", "touches cancelled");
    touchesEnded(touches, event);
}

// --- ending a touch from code ---------------------------------------------------------------------

void HZBase::endThisTouch(Touch* touch) {
    _touchEndedByCode = true;
    const std::string key = "EndTouchId" + std::to_string(++s_endTouchIdCounter);
    // The touch is retained: the view lets go of it when the finger lifts, which may come first.
    RefPtr<Touch> keepTouch(touch);
    _taskScheduler = scheduler();
    _taskScheduler->schedule(
        [this, keepTouch](float) {
            RefPtr<Node> keep(nodeInstance());
            _touchEndedByCode = false;
            touchEnded(keepTouch.get(), nullptr);
            _touchEndedByCode = true;
        },
        schedulerTarget(), 0.0f, 0, 0.0f, false, key);
}

void HZBase::cancelThisTouch(Touch* /*touch*/) {
    const bool selectedLook = !_selectedSuffix.empty();
    if ((_clickAble && (_clickEffect || selectedLook)) || (_moveAble && (_moveEffect || selectedLook))) {
        setEffect(_selected);
    }
    _touchEndedByCode = true;
    resetVariable();
}
