#pragma once

#include <cstdint>

#include "engine/base/Vec2.h"

namespace engine {
class Touch;
}

class HZBase;

// What every touch callback of an interactive node receives. It is made fresh for each callback
// by the node that handles the touch (HZBase::newTouchEvent) and destroyed right after it, so
// a callback must not keep the pointer.
//
// Spaces: `point` and `offsetFromStart` are in the space of the node's parent (the space the
// node's position lives in); the `world…` fields are in world (design) points.
class HZTouchEvent {
public:
    HZTouchEvent() = default;

    // Touch point in the parent's space; in move events of a move-able node, the position the
    // node is about to take.
    engine::Vec2 point;
    // Parent-space point minus the parent-space point at touch start.
    engine::Vec2 offsetFromStart;
    // World location minus the world location at touch start.
    engine::Vec2 worldOffsetFromStart;
    // Largest |x| and largest |y| of worldOffsetFromStart seen during this touch.
    engine::Vec2 maxWorldOffset;
    // World location minus the world location of the previous event.
    engine::Vec2 worldOffsetFromLast;
    // World location minus the world location where the drag last changed direction.
    engine::Vec2 worldOffsetFromTurn;
    // Milliseconds since the touch began.
    int64_t elapsedMs = 0;
    // Not owned; valid during the callback.
    engine::Touch* touch = nullptr;
    // The node that made the event; never null for events made by a node.
    HZBase* target = nullptr;

    // The target's still-a-click state: a callback may veto (false) or force (true) the click
    // that the lift would fire. False without a target.
    bool isClick() const;
    void setIsClick(bool click);

    // Drag-direction tests on worldOffsetFromStart = (dx, dy) and maxWorldOffset = (mx, my):
    // the main axis must exceed `c`, the sideways wander must stay below `b`, and the drag
    // must be steeper than a / b (|main| / |side| > a / b).
    bool isDragOutLeft(float a, float b, float c) const;
    bool isDragOutRight(float a, float b, float c) const;
    bool isDragOutLeftRight(float a, float b, float c) const;
    bool isDragOutUp(float a, float b, float c) const;
    bool isDragOutDown(float a, float b, float c) const;
    bool isDragOutUpDown(float a, float b, float c) const;
    bool isDragOut(float a, float b, float c) const;
};
