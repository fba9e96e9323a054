#pragma once

#include <cstdint>
#include <limits>

#include "engine/base/Vec2.h"

class HZTouchEvent;

// The state of the one touch an interactive node handles at a time, with the steps that keep
// it consistent. HZBase owns one and drives it from its touch hooks; the tracker knows
// nothing of nodes or listeners: points come in already converted (`point` in the node's
// parent's space, `world` in world points).
//
// A touch goes idle → active (begin) → [multi-touch while a second finger moves] → idle
// (release or reset). "Ended by code" outlives the touch on purpose: it is set by
// endThisTouch / cancelThisTouch and cleared only at the next touch start, so the real lift
// of that finger fires nothing.
class HZTouchTracker {
public:
    // A finger that strays this far (world points, either axis) from where it went down no
    // longer clicks.
    static constexpr float kClickSlop = 15.0f;
    // A step larger than this (world points) sets the drag direction on its axis.
    static constexpr float kDirectionStep = 20.0f;

    // --- the touch --------------------------------------------------------------------------------
    int touchId() const { return _touchId; }
    int primaryTouchId() const { return _primaryTouchId; }
    bool isActive() const { return _active; }
    bool isMultiTouch() const { return _multiTouch; }
    // A second finger came down during this touch: no click and no new touch until it ends.
    bool isSecondFingerSeen() const { return _secondFingerSeen; }
    bool isEndedByCode() const { return _endedByCode; }
    void setEndedByCode(bool ended) { _endedByCode = ended; }
    bool isClick() const { return _click; }
    void setClick(bool click) { _click = click; }

    // No touch in progress and no second finger left over from the last one.
    bool canBegin() const { return !_active && !_secondFingerSeen; }
    // Takes touch `id`: active, the start and previous points, the turn point, no maxima, no
    // two-finger history, first move pending, still a click.
    void begin(int id, const engine::Vec2& nodePosition, const engine::Vec2& point, const engine::Vec2& world,
               int64_t now);
    // The touch is over or was not taken: no owner, not active, the second finger forgotten.
    void release();
    // release(), and the multi-touch state and the two-finger history dropped too.
    void reset();

    // --- one finger ---------------------------------------------------------------------------------
    const engine::Vec2& previousPoint() const { return _previousPoint; }
    const engine::Vec2& previousWorld() const { return _previousWorld; }
    // The points of this event become the previous ones.
    void record(const engine::Vec2& point, const engine::Vec2& world);
    // Still a click only while no second finger came and the finger stays within kClickSlop of
    // where it went down; once off, it stays off for this touch.
    void updateClick(const engine::Vec2& world);
    // Direction flags from the step since the previous event; when they change after the
    // first move, the turn point becomes the previous world location.
    void trackDirection(const engine::Vec2& world);
    // The position a drag step asks for: per allowed axis, relative to the current position
    // and the previous point, or to the position and point at touch start.
    engine::Vec2 dragPosition(const engine::Vec2& current, const engine::Vec2& point, bool horizontal, bool vertical,
                              bool relative) const;
    // The offsets and elapsed time of an event at these points (the running maxima updated).
    void fillEvent(HZTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world, int64_t now);
    // A lift that clicks at `now`: true when it is a double click (within `doubleClickSpeed`
    // of the previous click, and `hasDoubleClick`). The click time is remembered either way.
    bool takeClick(int64_t now, int64_t doubleClickSpeed, bool hasDoubleClick);

    // --- two fingers --------------------------------------------------------------------------------
    // A second finger came down: multi-touch, second finger seen, no click.
    void startSecondFinger();
    // The fingers of a gesture went up: multi-touch off, the two-finger history dropped.
    void endTwoFingers();
    // 0 = none yet.
    double previousDistance() const { return _previousDistance; }
    void setPreviousDistance(double distance) { _previousDistance = distance; }
    double previousAngle() const { return _previousAngle; }
    void setPreviousAngle(double degrees) { _previousAngle = degrees; }

private:
    int _touchId = -1;         // the owning touch
    int _primaryTouchId = -1;  // the first finger of the current gesture
    bool _active = false;
    bool _multiTouch = false;
    bool _secondFingerSeen = false;
    bool _endedByCode = false;
    bool _click = false;
    bool _firstMove = false;
    engine::Vec2 _startNodePosition;
    engine::Vec2 _startPoint;     // parent space
    engine::Vec2 _previousPoint;  // parent space
    engine::Vec2 _startWorld;
    engine::Vec2 _previousWorld;
    engine::Vec2 _turnWorld;
    bool _directionXPositive = false;
    bool _directionYPositive = false;
    engine::Vec2 _maxWorldOffset;
    int64_t _startTime = 0;
    // Far in the past, so the first tap of a node is never taken for a double click.
    int64_t _lastClickTime = std::numeric_limits<int64_t>::min() / 2;
    double _previousDistance = 0.0;
    double _previousAngle = 0.0;
};
