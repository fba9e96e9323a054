#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/nodes/Animation.h"
#include "framework/node/HZSprite.h"

namespace engine {
class Action;
}

// A sprite that plays a flip-book made from numbered picture files (prefix + zero-padded
// number + ".png"). Its own picture is the resting frame. The animation action it runs carries
// the tag kAniActionTag, so playing again replaces it.
class HZSpriteAni : public HZSprite {
public:
    static constexpr int kAniActionTag = 1331;

    // Autoreleased; nullptr when the picture cannot be loaded.
    static HZSpriteAni* create(const std::string& file);

    // Stops all actions, drops the previous animation, and builds a new one from the files
    // prefix + [firstIndex, firstIndex + frameCount) padded to `digits`, each whole picture a
    // frame. Files that cannot be loaded are left out (with a log line); when none loads
    // there is no animation and false is returned.
    bool initAni(const std::string& prefix, int frameCount, float delayPerUnit, unsigned loops,
                 bool restoreOriginalFrame, int firstIndex, int digits);
    // Stops the running animation (restoring the resting frame when `restoreFirst`) and runs
    // the animation, reversed when `reverse`, forever when `forever`. Nothing runs without an
    // animation.
    void playAni(bool forever, bool restoreFirst, bool reverse);
    // The same with an action of the caller's (tagged and run; null runs nothing).
    void playAni(engine::Action* action, bool restoreFirst);
    // Stops the action tagged kAniActionTag; with `restore` the sprite's own picture again.
    void stopAni(bool restore);
    // Reloads the sprite's own picture file.
    void restoreToOriginalFrame();
    engine::Animation* getAnimation() const { return _animation.get(); }

protected:
    HZSpriteAni() = default;

    engine::RefPtr<engine::Animation> _animation;
};
