#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/nodes/Animation.h"

namespace engine {

class Sprite;

// Plays an animation on a sprite (other targets are ignored with a log line). The action
// lasts the animation's duration; the frame shown at progress t is the one whose delay units
// cover t within the current loop.
class Animate : public ActionInterval {
public:
    // Autoreleased; nullptr (one log line) for a null or empty animation.
    static Animate* create(Animation* animation);

    Animation* getAnimation() const { return _animation.get(); }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return _currentFrame; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in reverse order.
    Animate* reverse() const override;

private:
    Animate() = default;
    bool initWithAnimation(Animation* animation);

    RefPtr<Animation> _animation;
    std::vector<float> _splitTimes;  // start of each frame within one loop, 0..1
    RefPtr<SpriteFrame> _originalFrame;
    Sprite* _sprite = nullptr;  // the target, while running
    int _currentFrame = -1;
    unsigned _executedLoops = 0;
};

}  // namespace engine
