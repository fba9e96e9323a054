/*
 * Key frames that set one property of their timeline's node, and the easing between them.
 * onEnter() must come first: it applies the frame's own value and, for the kinds that tween,
 * stores what is needed to reach the next frame. apply() then eases the progress with tweenTo()
 * and passes it to onApply(), which computes from the stored values and not from the node's
 * present state, so rounding does not build up. Event frames change no node; they report upward
 * through the timeline to its action.
 */
#include "engine/actions/timeline/Frame.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Easing.h"
#include "engine/actions/timeline/ActionTimeline.h"
#include "engine/actions/timeline/Timeline.h"
#include "engine/base/Autorelease.h"
#include "engine/scene/Node.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/scene/nodes/SpriteFrameCache.h"

namespace engine::timeline {

namespace {

template <typename T>
T* make() {
    return autoreleaseIfInitialised(new T(), [](T*) { return true; });
}

// Cubic Bézier from (0, 0) to (1, 1) with control points p1, p2: y for a given x.
float bezier(float x, float x1, float y1, float x2, float y2) {
    // One coordinate of the curve at t. The end points 0 and 1 are built in: the first term of the
    // cubic vanishes and the last is t cubed.
    auto at = [](float t, float a, float b) {
        const float u = 1.0f - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    // x(t) rises monotonically for control x in [0, 1]; bisection stays safe for any input.
    float lo = 0.0f, hi = 1.0f, t = x;
    // Each pass halves the interval; after 32 it is about 2.3e-10 wide, finer than a float
    // resolves near 1.
    for (int i = 0; i < 32; ++i) {
        t = (lo + hi) / 2;
        if (at(t, x1, x2) < x) {
            lo = t;
        } else {
            hi = t;
        }
    }
    return at(t, y1, y2);
}

}  // namespace

// The custom curve clamps t to 0..1; other types pass it on as it is. A custom type with fewer
// than four parameters is linear.
float tweenTo(float t, int type, const std::vector<float>& params) {
    using namespace engine::easing;
    switch (type) {
    case kTweenCustom:
        if (params.size() >= 4) {
            const float x = std::clamp(t, 0.0f, 1.0f);
            // X0 Y0 X1 Y1 … : with more than two points the ends are the curve's own ends.
            const size_t last = params.size() / 2 - 1;
            // With four to seven values, points 0 and 1 (values 0 to 3) are the controls. Eight
            // values hold four points, so last is 3 and points 1 and 2 (values 2 to 5) are used.
            const size_t p1 = params.size() >= 8 ? 1 : 0;
            const size_t p2 = params.size() >= 8 ? last - 1 : 1;
            // The control x values are clamped because the bisection needs x(t) to rise. The y
            // values are left free, so the result may go below 0 or above 1.
            return bezier(x, std::clamp(params[p1 * 2], 0.0f, 1.0f), params[p1 * 2 + 1],
                          std::clamp(params[p2 * 2], 0.0f, 1.0f), params[p2 * 2 + 1]);
        }
        return t;
    case 1: return sineIn(t);
    case 2: return sineOut(t);
    case 3: return sineInOut(t);
    case 4: return quadraticIn(t);
    case 5: return quadraticOut(t);
    case 6: return quadraticInOut(t);
    case 7: return cubicIn(t);
    case 8: return cubicOut(t);
    case 9: return cubicInOut(t);
    case 10: return quarticIn(t);
    case 11: return quarticOut(t);
    case 12: return quarticInOut(t);
    case 13: return quinticIn(t);
    case 14: return quinticOut(t);
    case 15: return quinticInOut(t);
    case 16: return exponentialIn(t);
    case 17: return exponentialOut(t);
    case 18: return exponentialInOut(t);
    case 19: return circleIn(t);
    case 20: return circleOut(t);
    case 21: return circleInOut(t);
    case 22: return elasticIn(t);
    case 23: return elasticOut(t);
    case 24: return elasticInOut(t);
    case 25: return backIn(t);
    case 26: return backOut(t);
    case 27: return backInOut(t);
    case 28: return bounceIn(t);
    case 29: return bounceOut(t);
    case 30: return bounceInOut(t);
    default: return t;
    }
}

// --- Frame -----------------------------------------------------------------------------------

Node* Frame::getNode() const { return _timeline ? _timeline->getNode() : nullptr; }

// Without tweening the value set by onEnter() simply stays.
void Frame::apply(float percent) {
    if (!_tween) return;
    onApply(tweenTo(percent, _tweenType, _easingParams));
}

// The timeline link is left out, as are the differences toward the next frame, which onEnter()
// works out again. Each clone() copies its own value itself.
void Frame::cloneProperty(Frame* copy) const {
    copy->_frameIndex = _frameIndex;
    copy->_tween = _tween;
    copy->_tweenType = _tweenType;
    copy->_easingParams = _easingParams;
}

// --- kinds -----------------------------------------------------------------------------------

VisibleFrame* VisibleFrame::create() { return make<VisibleFrame>(); }

// Acts once on entry; with no onApply() of its own, the value holds for the whole span.
void VisibleFrame::onEnter(Frame*, int) {
    if (Node* node = getNode()) node->setVisible(_visible);
}

Frame* VisibleFrame::clone() const {
    VisibleFrame* copy = create();
    copy->_visible = _visible;
    cloneProperty(copy);
    return copy;
}

void PointFrame::onEnter(Frame* next, int) {
    Node* node = getNode();
    if (!node) return;
    set(node, _value);
    // The cast gives null for a missing next frame and for one that is not a point frame; both
    // leave the difference at zero.
    auto* to = dynamic_cast<PointFrame*>(next);
    // From (10, 0) to (30, 0) the difference is (20, 0), so eased progress 0.5 puts the node at
    // (20, 0).
    _delta = tweensTo(next) && to ? to->_value - _value : Vec2();
}

void PointFrame::onApply(float percent) {
    Node* node = getNode();
    // With nothing to move, the node is not written again on every step.
    if (!node || (_delta.x == 0.0f && _delta.y == 0.0f)) return;
    set(node, _value + _delta * percent);
}

PositionFrame* PositionFrame::create() { return make<PositionFrame>(); }
void PositionFrame::set(Node* node, const Vec2& value) { node->setPosition(value); }
Frame* PositionFrame::clone() const {
    PositionFrame* copy = create();
    copy->_value = _value;
    cloneProperty(copy);
    return copy;
}

ScaleFrame* ScaleFrame::create() { return make<ScaleFrame>(); }
void ScaleFrame::set(Node* node, const Vec2& value) {
    node->setScaleX(value.x);
    node->setScaleY(value.y);
}
Frame* ScaleFrame::clone() const {
    ScaleFrame* copy = create();
    copy->_value = _value;
    cloneProperty(copy);
    return copy;
}

RotationSkewFrame* RotationSkewFrame::create() { return make<RotationSkewFrame>(); }
void RotationSkewFrame::set(Node* node, const Vec2& value) {
    node->setRotationSkewX(value.x);
    node->setRotationSkewY(value.y);
}
Frame* RotationSkewFrame::clone() const {
    RotationSkewFrame* copy = create();
    copy->_value = _value;
    cloneProperty(copy);
    return copy;
}

AnchorPointFrame* AnchorPointFrame::create() { return make<AnchorPointFrame>(); }
void AnchorPointFrame::set(Node* node, const Vec2& value) { node->setAnchorPoint(value); }
Frame* AnchorPointFrame::clone() const {
    AnchorPointFrame* copy = create();
    copy->_value = _value;
    cloneProperty(copy);
    return copy;
}

ColorFrame* ColorFrame::create() { return make<ColorFrame>(); }

void ColorFrame::onEnter(Frame* next, int) {
    Node* node = getNode();
    if (!node) return;
    node->setColor(_color);
    auto* to = dynamic_cast<ColorFrame*>(next);
    // Having no target is stored as the frame's own colour, which onApply() takes as nothing to
    // do.
    _next = tweensTo(next) && to ? to->_color : _color;
}

void ColorFrame::onApply(float percent) {
    Node* node = getNode();
    if (!node || _next == _color) return;
    // The subtraction is done in int, so falling channels work: 200 to 100 at 0.25 gives 175. The
    // clamp is needed because eased progress can overshoot, and a cast to uint8_t alone would wrap
    // around.
    auto mix = [percent](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::clamp(std::lround(a + (b - a) * percent), 0L, 255L));
    };
    node->setColor(Color3B(mix(_color.r, _next.r), mix(_color.g, _next.g), mix(_color.b, _next.b)));
}

Frame* ColorFrame::clone() const {
    ColorFrame* copy = create();
    copy->_color = _color;
    cloneProperty(copy);
    return copy;
}

AlphaFrame* AlphaFrame::create() { return make<AlphaFrame>(); }

void AlphaFrame::onEnter(Frame* next, int) {
    Node* node = getNode();
    if (!node) return;
    node->setOpacity(_alpha);
    auto* to = dynamic_cast<AlphaFrame*>(next);
    // Signed, since a fade out gives a negative difference: 255 to 0 is -255, and at 0.5 the
    // opacity is 127.5, rounded to 128.
    _delta = tweensTo(next) && to ? static_cast<int>(to->_alpha) - static_cast<int>(_alpha) : 0;
}

void AlphaFrame::onApply(float percent) {
    Node* node = getNode();
    if (!node || _delta == 0) return;
    // Clamped before the cast for the same reason as the colour channels.
    node->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(_alpha + _delta * percent), 0L, 255L)));
}

Frame* AlphaFrame::clone() const {
    AlphaFrame* copy = create();
    copy->_alpha = _alpha;
    cloneProperty(copy);
    return copy;
}

ZOrderFrame* ZOrderFrame::create() { return make<ZOrderFrame>(); }

void ZOrderFrame::onEnter(Frame*, int) {
    if (Node* node = getNode()) node->setLocalZOrder(_zOrder);
}

Frame* ZOrderFrame::clone() const {
    ZOrderFrame* copy = create();
    copy->_zOrder = _zOrder;
    cloneProperty(copy);
    return copy;
}

TextureFrame* TextureFrame::create() { return make<TextureFrame>(); }

void TextureFrame::onEnter(Frame*, int) {
    // An empty name leaves the node's picture as it is.
    if (Node* node = getNode(); node && !_textureName.empty()) applyTexture(node, _textureName);
}

// Nodes that are not sprites are ignored. The cache is asked first, so a cached sprite frame wins
// over a file of the same name.
void TextureFrame::applyTexture(Node* node, const std::string& name) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite) return;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        sprite->setSpriteFrame(frame);
    } else {
        sprite->setTexture(name);
    }
}

Frame* TextureFrame::clone() const {
    TextureFrame* copy = create();
    copy->_textureName = _textureName;
    cloneProperty(copy);
    return copy;
}

EventFrame* EventFrame::create() { return make<EventFrame>(); }

void EventFrame::onEnter(Frame*, int) {
    // Either link may be null, for a frame on no timeline or a timeline on no action; the event is
    // then dropped.
    if (Timeline* timeline = getTimeline()) {
        if (ActionTimeline* action = timeline->getActionTimeline()) action->emitFrameEvent(this);
    }
}

Frame* EventFrame::clone() const {
    EventFrame* copy = create();
    copy->_event = _event;
    cloneProperty(copy);
    return copy;
}

// Empty on purpose for subclasses to override; the class stays abstract because clone() is still
// pure.
void InnerActionFrame::onEnter(Frame*, int) {}

// Expects a fresh copy. setAnimationName() also switches the copy to entering by name, and the
// frame indices then keep their defaults; otherwise the indices are copied and the name is not.
void InnerActionFrame::cloneInnerProperty(InnerActionFrame* copy) const {
    copy->_innerActionType = _innerActionType;
    copy->_singleFrameIndex = _singleFrameIndex;
    if (_enterWithName) {
        copy->setAnimationName(_animationName);
    } else {
        copy->_startFrameIndex = _startFrameIndex;
        copy->_endFrameIndex = _endFrameIndex;
    }
    cloneProperty(copy);
}

}  // namespace engine::timeline
