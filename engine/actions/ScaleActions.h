#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Scale actions. Every factory returns an autoreleased action.

// Scales to absolute values; ends exactly on them.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    // No reverse: logs and gives nullptr.

protected:
    float _endScaleX = 1.0f;
    float _endScaleY = 1.0f;
    float _startScaleX = 1.0f;
    float _startScaleY = 1.0f;
};

// Multiplies the start scale by the factors: ends at start × factor.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    // Scales by 1 / factor. A zero factor has no reverse: logs and gives nullptr.
    ScaleBy* reverse() const override;

protected:
    float _factorX = 1.0f;
    float _factorY = 1.0f;
};

}  // namespace engine
