#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {
class Node;
}

namespace engine::timeline {

class Timeline;

// Easing of the span from a key frame to the next, by tween type:
//   0 linear; 1–3 sine in / out / in-out; 4–6 quadratic; 7–9 cubic; 10–12 quartic;
//   13–15 quintic; 16–18 exponential; 19–21 circle; 22–24 elastic; 25–27 back;
//   28–30 bounce; kTweenCustom a cubic Bézier through (0, 0), P1, P2, (1, 1) whose control
//   points are the frame's easing parameters X1, Y1, X2, Y2 (a longer list: its first and
//   last points are taken as P1 and P2). Any other value is linear.
constexpr int kTweenCustom = -1;
float tweenTo(float t, int type, const std::vector<float>& params);

// One key frame of a timeline: from its index until the next key frame's index, the node shows
// this frame's value, moving toward the next frame's value when tweening is on.
//
// A frame drives the node of its timeline (not retained: the timeline's node is bound by the
// action that runs it and outlives the run).
class Frame : public Ref {
public:
    int getFrameIndex() const { return _frameIndex; }
    void setFrameIndex(int index) { _frameIndex = index; }
    bool isTween() const { return _tween; }
    void setTween(bool tween) { _tween = tween; }
    int getTweenType() const { return _tweenType; }
    void setTweenType(int type) { _tweenType = type; }
    const std::vector<float>& getEasingParams() const { return _easingParams; }
    void setEasingParams(std::vector<float> params) { _easingParams = std::move(params); }

    Timeline* getTimeline() const { return _timeline; }
    void setTimeline(Timeline* timeline) { _timeline = timeline; }
    Node* getNode() const;

    // The timeline reached this frame at `currentFrameIndex` (its own index, or a later one
    // when a jump lands inside its span). `next` is the following key frame or nullptr.
    virtual void onEnter(Frame* next, int currentFrameIndex) = 0;
    // Progress `percent` (0..1, before easing) through the span to the next frame.
    void apply(float percent);
    // A fresh frame of the same kind and values, not on any timeline (autoreleased).
    virtual Frame* clone() const = 0;

    // Triggers (events, nested playback) act once the playhead has reached their index, also
    // when a step passes over them; before their index they do nothing. The other kinds are
    // values: the first frame's value holds before its index, and only the frame the playhead
    // lands in matters.
    virtual bool isTrigger() const { return false; }
    // Whether a jump (gotoFrame) that lands in the frame's span makes it act.
    virtual bool actsOnJump() const { return true; }

protected:
    Frame() = default;
    virtual void onApply(float /*easedPercent*/) {}
    // Index, tween flag, tween type and easing parameters onto `copy`.
    void cloneProperty(Frame* copy) const;
    bool tweensTo(const Frame* next) const { return _tween && next != nullptr; }

    int _frameIndex = 0;
    bool _tween = true;
    int _tweenType = 0;
    std::vector<float> _easingParams;
    Timeline* _timeline = nullptr;
};

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();
    void onEnter(Frame* next, int currentFrameIndex) override;
    Frame* clone() const override;
    bool getVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

private:
    bool _visible = true;
};

// A point value with a span toward the next frame's point (position, scale, skews, anchor).
class PointFrame : public Frame {
public:
    const Vec2& getValue() const { return _value; }
    void setValue(const Vec2& value) { _value = value; }
    void onEnter(Frame* next, int currentFrameIndex) override;

protected:
    void onApply(float percent) override;
    virtual void set(Node* node, const Vec2& value) = 0;

    Vec2 _value;
    Vec2 _delta;
};

class PositionFrame : public PointFrame {
public:
    static PositionFrame* create();
    Frame* clone() const override;

protected:
    void set(Node* node, const Vec2& value) override;
};

class ScaleFrame : public PointFrame {
public:
    static ScaleFrame* create();
    Frame* clone() const override;

protected:
    void set(Node* node, const Vec2& value) override;
};

class RotationSkewFrame : public PointFrame {
public:
    static RotationSkewFrame* create();
    Frame* clone() const override;

protected:
    void set(Node* node, const Vec2& value) override;
};

class AnchorPointFrame : public PointFrame {
public:
    static AnchorPointFrame* create();
    Frame* clone() const override;

protected:
    void set(Node* node, const Vec2& value) override;
};

class ColorFrame : public Frame {
public:
    static ColorFrame* create();
    void onEnter(Frame* next, int currentFrameIndex) override;
    Frame* clone() const override;
    const Color3B& getColor() const { return _color; }
    void setColor(const Color3B& color) { _color = color; }

protected:
    void onApply(float percent) override;

private:
    Color3B _color = Color3B::white();
    Color3B _next = Color3B::white();
};

class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();
    void onEnter(Frame* next, int currentFrameIndex) override;
    Frame* clone() const override;
    uint8_t getAlpha() const { return _alpha; }
    void setAlpha(uint8_t alpha) { _alpha = alpha; }

protected:
    void onApply(float percent) override;

private:
    uint8_t _alpha = 255;
    int _delta = 0;
};

class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();
    void onEnter(Frame* next, int currentFrameIndex) override;
    Frame* clone() const override;
    int getZOrder() const { return _zOrder; }
    void setZOrder(int z) { _zOrder = z; }

private:
    int _zOrder = 0;
};

// Shows a picture: a sprite frame of that name when the sprite-frame cache has one, else the
// file. Node kinds that show pictures their own way override applyTexture().
class TextureFrame : public Frame {
public:
    static TextureFrame* create();
    void onEnter(Frame* next, int currentFrameIndex) override;
    Frame* clone() const override;
    const std::string& getTextureName() const { return _textureName; }
    void setTextureName(const std::string& name) { _textureName = name; }

protected:
    virtual void applyTexture(Node* node, const std::string& name);

    std::string _textureName;
};

// Hands itself to the running action's frame-event callback when the playhead reaches or
// passes it while playing.
class EventFrame : public Frame {
public:
    static EventFrame* create();
    void onEnter(Frame* next, int currentFrameIndex) override;
    Frame* clone() const override;
    bool isTrigger() const override { return true; }
    bool actsOnJump() const override { return false; }
    const std::string& getEvent() const { return _event; }
    void setEvent(const std::string& event) { _event = event; }

private:
    std::string _event;
};

// Playback of the timeline of a node that has one of its own (a nested layout). The engine
// keeps the settings; what reaching the frame does belongs to the node kind (a subclass).
class InnerActionFrame : public Frame {
public:
    enum class InnerActionType { LoopAction = 0, NoLoopAction = 1, SingleFrame = 2 };

    void onEnter(Frame* next, int currentFrameIndex) override;
    bool isTrigger() const override { return true; }

    InnerActionType getInnerActionType() const { return _innerActionType; }
    void setInnerActionType(InnerActionType type) { _innerActionType = type; }
    int getSingleFrameIndex() const { return _singleFrameIndex; }
    void setSingleFrameIndex(int index) { _singleFrameIndex = index; }
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setStartFrameIndex(int index) { _startFrameIndex = index; }
    int getEndFrameIndex() const { return _endFrameIndex; }
    void setEndFrameIndex(int index) { _endFrameIndex = index; }
    // Naming an animation makes the name (rather than the indices) choose the range.
    const std::string& getAnimationName() const { return _animationName; }
    void setAnimationName(const std::string& name) {
        _animationName = name;
        _enterWithName = true;
    }
    bool isEnterWithName() const { return _enterWithName; }
    void setEnterWithName(bool on) { _enterWithName = on; }

protected:
    InnerActionFrame() = default;
    // Type, indices and name onto `copy` (then the common properties).
    void cloneInnerProperty(InnerActionFrame* copy) const;

    InnerActionType _innerActionType = InnerActionType::LoopAction;
    int _singleFrameIndex = 0;
    int _startFrameIndex = 0;
    int _endFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
};

}  // namespace engine::timeline
