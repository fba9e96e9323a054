#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Vec2.h"

namespace engine {

// Position actions. Every factory returns an autoreleased action.
//
// The "by" actions are relative and stack: when something else moves the node meanwhile (the
// player, or another "by" action in a spawn), the offset applied by this action is added on
// top of that movement instead of overriding it. The "to" actions set absolute positions and
// end exactly on the target.

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 _delta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;
    // No reverse (the start is only known once running): logs and gives nullptr.

protected:
    Vec2 _endPosition;
    Vec2 _startPosition;
};

// `jumps` parabolic hops of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    // A negative number of jumps logs an error and gives nullptr.
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override;

protected:
    Vec2 _endPosition;
    float _height = 0.0f;
    int _jumps = 0;
    Vec2 _startPosition;
};

// A cubic Bezier curve from the start position through two control points to the end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// The control points and end are offsets from the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    // Runs the same curve backwards (from the end back to the start).
    BezierBy* reverse() const override;

protected:
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// The control points and end are absolute positions.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;

protected:
    BezierConfig _config;
    Vec2 _startPosition;
};

}  // namespace engine
