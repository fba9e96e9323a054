#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/nodes/SpriteFrame.h"

namespace engine {

// One picture of a frame animation and how many delay units it stays.
class AnimationFrame : public Ref {
public:
    // Autoreleased; nullptr for a null frame.
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    float getDelayUnits() const { return _delayUnits; }
    AnimationFrame* clone() const;

private:
    AnimationFrame() = default;
    RefPtr<SpriteFrame> _frame;
    float _delayUnits = 1.0f;
};

// A flip-book: frames, the length of one delay unit in seconds, how many times it plays
// (loops), and whether the sprite gets its original picture back when the animation stops.
// Autoreleased factories.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture of the file (through the texture cache); false when it cannot load.
    bool addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const std::vector<RefPtr<AnimationFrame>>& getFrames() const { return _frames; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    // One pass of all frames times the loops.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit * _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    unsigned getLoops() const { return _loops; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

    Animation* clone() const;

private:
    Animation() = default;

    std::vector<RefPtr<AnimationFrame>> _frames;
    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
