#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/sprite3d/Animation3D.h"

namespace engine {

class Sprite3D;

// Plays [from, from + duration] seconds of a node animation on a Sprite3D (other targets are
// left alone with a log line). The action lasts `duration`.
class Animate3D : public ActionInterval {
public:
    // Autoreleased; nullptr for a null animation.
    static Animate3D* create(Animation3D* animation);
    // A range; a negative `from` counts as 0, a non-positive duration runs to the end.
    static Animate3D* create(Animation3D* animation, float from, float duration);

    Animation3D* getAnimation() const { return _animation.get(); }
    float getFrom() const { return _from; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animate3D* clone() const override;
    // Plays the range backwards.
    Animate3D* reverse() const override;

private:
    Animate3D() = default;

    RefPtr<Animation3D> _animation;
    float _from = 0.0f;
    bool _reversed = false;
    Sprite3D* _sprite = nullptr;  // the target, while running
};

}  // namespace engine
