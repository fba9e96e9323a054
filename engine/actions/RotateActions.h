#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Rotation actions, in degrees, clockwise as the node's rotation. The one-angle forms drive
// the node's rotation (both skews together); the x/y forms drive rotation skew x and y
// separately. Every factory returns an autoreleased action.

// Turns the short way (at most 180 degrees) towards the angle, and ends with the node's
// rotation exactly equal to the given angle (not to an equivalent one 360 degrees away).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    static RotateTo* create(float duration, float angleX, float angleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    // No reverse: logs and gives nullptr.

protected:
    bool _uniform = true;
    float _endX = 0.0f;
    float _endY = 0.0f;
    float _startX = 0.0f;
    float _startY = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
};

// Turns by the given angles (any size, several turns allowed).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle);
    static RotateBy* create(float duration, float angleX, float angleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    bool _uniform = true;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _startX = 0.0f;
    float _startY = 0.0f;
};

}  // namespace engine
