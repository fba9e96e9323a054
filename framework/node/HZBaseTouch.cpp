// HZBase: the touch listeners and the touch model (hit test, one finger, two fingers, ending a
// touch from code). The per-touch state is the HZTouchTracker `_touch`.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "framework/node/HZBase.h"
#include "framework/platform/HZUtils.h"

using engine::Event;
using engine::Node;
using engine::RefPtr;
using engine::Touch;
using engine::Vec2;

namespace {

constexpr const char* kLogTag = "HZUtils";
// This is 180 / π at single precision; it turns the radians of atan2 into the degrees that node
// rotation uses.
constexpr double kDegreesPerRadian = 57.295780181884766;

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

// |scale × factor| kept in [minimum, maximum], with the sign of `scale`: a pinch that closes
// faster than half a screen width per step shrinks to the minimum instead of mirroring.
float zoomedScale(float scale, double factor, float minimum, float maximum) {
    // The sign is set aside and put back at the end, so a mirrored node stays mirrored: scale -2
    // with factor 1.5 and limits 0.5 to 2.5 gives 3, is cut to 2.5 and returns as -2.5. A negative
    // factor makes the product negative, and the lower limit then lifts it. The upper limit is
    // applied last and wins if the two limits cross.
    double magnitude = std::fabs(static_cast<double>(scale)) * factor;
    magnitude = std::max(magnitude, static_cast<double>(minimum));
    magnitude = std::min(magnitude, static_cast<double>(maximum));
    return std::signbit(scale) ? -static_cast<float>(magnitude) : static_cast<float>(magnitude);
}

// The length may be negative, so both ends are sorted first: origin 100 with length -100 spans 0
// to 100, and a value of 130 comes back as 100.
float clampToSpan(float value, float origin, float length) {
    float lo = std::min(origin, origin + length);
    float hi = std::max(origin, origin + length);
    return std::max(lo, std::min(value, hi));
}

// The touch point in the space of `node`'s parent; without a parent the point of the previous
// event stands in.
Vec2 parentPoint(const Node* node, const Vec2& world, const Vec2& previousPoint) {
    const Node* parent = node ? node->getParent() : nullptr;
    return parent ? parent->convertToNodeSpace(world) : previousPoint;
}

}  // namespace

// --- listeners -------------------------------------------------------------------------------

void HZBase::autoAddTouchEventListener() {
    // One-finger input is needed for clicks and drags, two-finger input for zoom and rotation; a
    // node with none of these abilities registers nothing.
    if (!_autoRegisterTouchEventListener) return;
    addTouchEventListener(_clickAble || _moveAble, _zoomAble || _rotateAble);
}

// Each listener is added at most once, because the stored pointer guards it. A repeated call can
// therefore add the kind that is still missing without doubling the other.
void HZBase::addTouchEventListener(bool oneByOne, bool allAtOnce) {
    Node* node = nodeInstance();
    if (!node) return;
    engine::EventDispatcher* dispatcher = node->getEventDispatcher();
    if (!dispatcher) return;
    auto registerListener = [&](engine::EventListener* listener) {
        // A priority of 0 means that none was chosen, and the listener then follows the node's
        // place in the scene graph.
        return _touchPriority != 0 ? dispatcher->addEventListenerWithFixedPriority(listener, _touchPriority)
                                   : dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    };
    // Every hook keeps the node alive while it runs: a callback may remove it from its parent.
    if (oneByOne && !_touchListener) {
        engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(_swallowsTouches);
        // The hooks capture a bare `this`, so the listeners must be removed before this object is
        // destroyed.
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
        // The listener is remembered only when registration succeeds; after a failure the pointer
        // stays null and a later call can try again.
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
    // Removal goes through the dispatcher remembered at registration, so it does not depend on
    // asking the node for one now. The pointers must be cleared only after that; once they are
    // null, addTouchEventListener() can register afresh.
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
    // A custom rectangle replaces the content rectangle entirely. It is compared in node space or
    // in world space, depending on its flag, whereas the content rectangle is always tested in
    // node space.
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
    // The touch can be null, for instance when endThisTouch() was called without one. The event
    // then reports the last recorded world position.
    const Vec2 world = touch ? touch->getLocation() : _touch.previousWorld();
    _touch.fillEvent(&event, parentPoint(nodeInstance(), world, _touch.previousPoint()), world, HZUtils::millisecond());
    return event;
}

void HZBase::resetVariable() {
    // The shared claim is given up only if it belongs to this node's finger; another node's drag
    // keeps its own. The id has to be read before the tracker is reset.
    if (_touch.touchId() != -1 && globalMovingTouchId == _touch.touchId()) globalMovingTouchId = -1;
    _touch.reset();
}

// --- one finger ----------------------------------------------------------------------------------

bool HZBase::touchBegan(Touch* touch, Event* /*event*/) {
    // The flag left by endThisTouch() or cancelThisTouch() lasts until the next touch start. It is
    // cleared before any of the checks, so even a touch that is refused below clears it.
    _touch.setEndedByCode(false);
    Node* node = nodeInstance();
    if (!node || !touch) return false;
    if (!((_moveAble || _clickAble) && _enabled)) return false;
    if (!_invisibleTouchAble && !HZUtils::isVisibleInParent(node)) return false;
    const int id = touch->getId();
    // globalMovingTouchId is the finger claimed by some node, or -1. With _touchOneNodeOnce a
    // second finger is refused while another is claimed: if finger 0 is held, finger 1 fails here,
    // but finger 0 itself may still start on further nodes.
    if (globalMovingTouchId != -1 && globalMovingTouchId != id && _touchOneNodeOnce) return false;
    if (!_touch.canBegin()) return false;
    if (!containsTouchLocation(touch)) return false;

    // Kept so that a refusal by the hook can restore it: -1 if no finger was claimed, or the same
    // id if another node already holds this finger.
    const int previousGlobalId = globalMovingTouchId;
    globalMovingTouchId = id;
    const Vec2 world = touch->getLocation();
    _touch.begin(id, node->getPosition(), parentPoint(node, world, _touch.previousPoint()), world,
                 HZUtils::millisecond());

    // The event is built after begin(), so the tracker already holds this touch when the event is
    // filled in.
    HZTouchEvent event = newTouchEvent(touch);
    if (!doEventTouchAble(node, &event)) {
        // Undo the claim; a node in front that shares this finger keeps its own.
        globalMovingTouchId = previousGlobalId;
        _touch.release();
        return false;
    }
    if (showsPressedLook()) setEffect(true);
    return true;
}

void HZBase::touchMoved(Touch* touch, Event* /*event*/) {
    Node* node = nodeInstance();
    if (!node || !touch) return;
    const Vec2 world = touch->getLocation();
    const Vec2 point = parentPoint(node, world, _touch.previousPoint());
    // While two fingers are down, or after the touch was ended from code, the node must not be
    // dragged. The position is still recorded, because touchesMoved() measures the second finger
    // against it.
    if (_touch.isMultiTouch() || _touch.isEndedByCode()) {
        _touch.record(point, world);
        return;
    }
    // This comes first because the pressed look below and touchEnded() both ask whether the touch
    // still counts as a click.
    _touch.updateClick(world);
    if (_moveAble) {
        HZTouchEvent event = newTouchEvent(touch);
        _touch.trackDirection(world);
        // With both axes off the node stays put, but doEventMoving() still runs and gets the raw
        // finger point.
        if (!_horizontalMove && !_verticalMove) {
            event.point = point;
        } else {
            Vec2 position =
                _touch.dragPosition(node->getPosition(), point, _horizontalMove, _verticalMove, _relativeMove);
            // A rectangle of zero width and zero height means no limit. If just one side is zero,
            // that axis is pinned: origin (10, 50) with size (200, 0) lets x run from 10 to 210
            // and holds y at 50.
            if (_moveAbleRect.size.width != 0.0f || _moveAbleRect.size.height != 0.0f) {
                position.x = clampToSpan(position.x, _moveAbleRect.origin.x, _moveAbleRect.size.width);
                position.y = clampToSpan(position.y, _moveAbleRect.origin.y, _moveAbleRect.size.height);
            }
            event.point = position;
            // The hook can stop the step by returning false, by switching _moveAble off or by
            // ending the touch, so both are read again after the call. The finger is still
            // recorded, but neither the move nor doEventMoving() follows. The hook sees the
            // clamped position in event.point; writing to that field does not alter where the node
            // goes.
            if (!doEventWillMoveTo(node, &event) || !_moveAble || _touch.isEndedByCode()) {
                _touch.record(point, world);
                return;
            }
            node->setPosition(position);
        }
        doEventMoving(node, &event);
    }
    // A click-only node loses its pressed look once the finger has slid off the click.
    if (!_moveAble && !_touch.isClick() && showsPressedLook()) setEffect(_selected);
    // Recording comes last, since the steps above compare the finger with its previous position.
    _touch.record(point, world);
}

void HZBase::touchEnded(Touch* touch, Event* /*event*/) {
    // This also swallows the real lift of a finger whose touch was already ended from code.
    if (_touch.isEndedByCode() || !_touch.isActive()) return;
    Node* node = nodeInstance();
    if (!node) return;
    if (showsPressedLook()) setEffect(_selected);
    HZTouchEvent event = newTouchEvent(touch);
    // A second finger seen at any time during the touch rules out a click, so a pinch that ends on
    // the node does not trigger it.
    if (_clickAble && _touch.isClick() && !_touch.isSecondFingerSeen() && _enabled) {
        // takeClick() is told whether a double-click handler exists and decides which of the two
        // hooks runs; one lift fires one of them, not both.
        if (_touch.takeClick(HZUtils::millisecond(), _doubleClickSpeed, static_cast<bool>(_onDoubleClick))) {
            doEventDblClick(node, &event);
        } else {
            doEventClick(node, &event);
        }
    }
    // A node that can be both clicked and moved reports the end of a move only if the finger left
    // the click. A node that can only be moved reports it even after a plain tap.
    if (_moveAble && (!_touch.isClick() || !_clickAble)) doEventMoveEnded(node, &event);
    // The claim is compared before release(), while the tracker still has its id.
    // doEventTouchEnded() runs last and so finds the finger already free for other nodes.
    if (globalMovingTouchId == _touch.touchId()) globalMovingTouchId = -1;
    _touch.release();
    doEventTouchEnded(node, &event);
}

void HZBase::touchCancelled(Touch* touch, Event* event) {
    engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s", "touchCancelled", "touch cancelled");
    Node* node = nodeInstance();
    if (!node) return;
    // The cancel hook runs while the touch is still active; touchEnded() then ends it by the same
    // path as a lift. If the hook ends the touch from code, touchEnded() returns at once.
    HZTouchEvent cancelEvent = newTouchEvent(touch);
    doEventTouchCancelled(node, &cancelEvent);
    touchEnded(touch, event);
}

// --- two fingers ---------------------------------------------------------------------------------

void HZBase::touchesBegan(const std::vector<Touch*>& touches, Event* /*event*/) {
    // A second finger counts only while a first one is held on this node. The first touch with
    // another id starts the gesture and the rest of the list is ignored.
    if (!_touch.isActive() || !(_zoomAble || _rotateAble)) return;
    for (Touch* touch : touches) {
        if (touch && touch->getId() != _touch.primaryTouchId()) {
            _touch.startSecondFinger();
            return;
        }
    }
}

void HZBase::touchesMoved(const std::vector<Touch*>& touches, Event* /*event*/) {
    if (!_touch.isActive() || !_touch.isMultiTouch() || _touch.isEndedByCode()) return;
    Node* node = nodeInstance();
    if (!node) return;
    Touch* second = nullptr;
    for (Touch* touch : touches) {
        if (touch && touch->getId() != _touch.primaryTouchId()) {
            second = touch;
            break;
        }
    }
    // The list may hold just the primary finger; zoom and rotation advance only on events that
    // carry another one.
    if (!second) return;
    // The primary finger's position is kept current by the single-touch hook.
    const Vec2 v = second->getLocation() - _touch.previousWorld();
    const double distance = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
    const double previousDistance = _touch.previousDistance();
    // A distance of 0 means there is no baseline yet, so this step only stores one. Without it the
    // first step would compare with 0 and make the scale jump.
    if (previousDistance == 0.0) {
        _touch.setPreviousDistance(distance);
        return;
    }
    if (_zoomAble) {
        const float screenWidth = engine::Director::getInstance()->getWinSize().width;
        if (screenWidth > 0.0f) {
            // The change is measured against half the screen width: on a screen 1000 wide, fingers
            // going from 200 to 250 apart give 50 / 1000 * 2 + 1 = 1.1, and closing from 250 to
            // 200 gives 0.9.
            const double factor = (distance - previousDistance) / screenWidth * 2.0 + 1.0;
            const float scaleX = node->getScaleX();
            const float scaleY = node->getScaleY();
            const float newX = zoomedScale(scaleX, factor, _zoomMinScale, _zoomMaxScale);
            // Unequal axes are scaled by the same factor one by one, which keeps their ratio until
            // one of them meets a limit.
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
        // For the 45 degrees found from the absolute values, (-1, 1) becomes 135, (-1, -1) becomes
        // 225 and (1, -1) becomes 315.
        if (v.x < 0 && v.y >= 0) {
            angle = 180.0 - angle;
        } else if (v.x < 0 && v.y < 0) {
            angle = 180.0 + angle;
        } else if (v.x >= 0 && v.y < 0) {
            angle = 360.0 - angle;
        }
        const double previousAngle = _touch.previousAngle();
        // An angle of 0 stands for no earlier direction, so such a step stores the angle and
        // leaves the node alone.
        if (previousAngle != 0.0) {
            // The correction below also absorbs the jump from 360 to 0. With rotation 30 and
            // fingers turning from 350 to 10, 30 - (10 - 350) is 370, which becomes 10, the same
            // as turning by 20.
            double rotation = node->getRotation() - (angle - previousAngle);
            if (rotation > 360.0) {
                rotation -= 360.0;
            } else if (rotation < 0.0) {
                rotation += 360.0;
            }
            node->setRotation(static_cast<float>(rotation));
        }
        _touch.setPreviousAngle(angle);
    }
    // Stored even when zoom is off, because the baseline check above guards rotation as well.
    _touch.setPreviousDistance(distance);
}

void HZBase::touchesEnded(const std::vector<Touch*>& /*touches*/, Event* /*event*/) {
    // Whichever finger is lifted, the two-finger gesture is over; the touch list is not consulted.
    _touch.endTwoFingers();
}

void HZBase::touchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    engine::logPrint(engine::LogPriority::Debug, kLogTag, "%s: %s", "touchesCancelled", "touches cancelled");
    touchesEnded(touches, event);
}

// --- ending a touch from code ---------------------------------------------------------------------

void HZBase::endThisTouch(Touch* touch) {
    // Set at once, so that moves arriving before the scheduled task no longer drag the node.
    _touch.setEndedByCode(true);
    // The counter gives each call its own key, so tasks under the same target stay apart.
    const std::string key = "EndTouchId" + std::to_string(++s_endTouchIdCounter);
    // The touch is retained: the view lets go of it when the finger lifts, which may come first.
    RefPtr<Touch> keepTouch(touch);
    _taskScheduler = scheduler();
    _taskScheduler->schedule(
        [this, keepTouch](float) {
            RefPtr<Node> keep(nodeInstance());
            // touchEnded() returns early while the flag is set, so it is lowered for this one
            // call. Raising it again makes the later real lift do nothing until a new touch
            // begins.
            _touch.setEndedByCode(false);
            touchEnded(keepTouch.get(), nullptr);
            _touch.setEndedByCode(true);
        },
        schedulerTarget(), 0.0f, 0, 0.0f, false, key);
}

void HZBase::cancelThisTouch(Touch* /*touch*/) {
    // Unlike endThisTouch(), this drops the touch immediately and calls no click, move or end
    // hook; only the look and the tracked state are restored.
    if (showsPressedLook()) setEffect(_selected);
    _touch.setEndedByCode(true);
    resetVariable();
}
