/*
 * Maps design points to frame pixels and turns the platform's finger and key reports into engine
 * events. The frame size and the design size together yield a scale and a viewport rectangle,
 * which the conversions, viewport and scissor calls then share, so they are meaningful only once
 * both sizes are set. The touch handlers all go through one function that keeps a fixed table of
 * slots, updating it before listeners are called.
 */
#include "engine/platform/GLView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/platform/EngineContext.h"

namespace engine {
namespace {

constexpr const char* kTag = "GLView";

EventDispatcher* dispatcher() {
    return EngineContext::get().getEventDispatcher();
}

// Guards g_attrs; the getter returns a copy, so no caller holds a reference past the lock.
std::mutex g_attrsMutex;
GLContextAttrs g_attrs;

GLint toPixels(float value) {
    return static_cast<GLint>(std::lround(value));
}

}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    std::lock_guard lock(g_attrsMutex);
    g_attrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    std::lock_guard lock(g_attrsMutex);
    return g_attrs;
}

GLView::GLView() = default;

GLView::~GLView() {
    // Drops the references of fingers still down; no cancelled event is sent from here.
    for (auto& slot : _touches) {
        if (slot.touch) slot.touch->release();
        slot = TouchSlot();
    }
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // Until a design size is set there is nothing to map, so the size is only stored.
    if (!_designResolutionSize.isEmpty()) updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Written as negated comparisons so that NaN is rejected along with zero and negatives.
    if (!(width > 0.0f) || !(height > 0.0f)) {
        ENGINE_LOGE(kTag, "invalid design resolution %gx%g", width, height);
        return;
    }
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    // The two sizes may arrive in either order; the mapping is computed when the second one is
    // known.
    if (_frameSize.isEmpty() || _designResolutionSize.isEmpty()) return;
    float sx = _frameSize.width / _designResolutionSize.width;
    float sy = _frameSize.height / _designResolutionSize.height;
    // With a 1920x1080 frame and a 960x640 design, sx is 2 and sy is 1.6875. NoBorder takes 2 and
    // gets a 1920x1280 viewport at y -100; ShowAll takes 1.6875 and gets 1620x1080 at x 150;
    // ExactFit keeps both scales.
    switch (_resolutionPolicy) {
        case ResolutionPolicy::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::ExactFit:
            break;
    }
    _scaleX = sx;
    _scaleY = sy;
    float w = _designResolutionSize.width * sx;
    float h = _designResolutionSize.height * sy;
    // Centred: under NoBorder the overflow is cropped equally on both sides.
    _viewPortRect = Rect((_frameSize.width - w) * 0.5f, (_frameSize.height - h) * 0.5f, w, h);
    // GL may be touched only once the context is ready. The whole design area, passed in points,
    // maps back onto _viewPortRect.
    if (isOpenGLReady()) {
        setViewPortInPoints(0, 0, _designResolutionSize.width, _designResolutionSize.height);
    }
}

Size GLView::getVisibleSize() const {
    // Only NoBorder crops: a 1920x1080 frame at scale 2 shows 960x540 points of a 960x640 design.
    // The other policies show the design whole.
    if (_resolutionPolicy == ResolutionPolicy::NoBorder && !_frameSize.isEmpty()) {
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    }
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NoBorder && !_frameSize.isEmpty()) {
        Size visible = getVisibleSize();
        // Half of what is cropped lies below the visible part; 640 points with 540 visible gives y
        // 50.
        return Vec2((_designResolutionSize.width - visible.width) * 0.5f,
                    (_designResolutionSize.height - visible.height) * 0.5f);
    }
    return Vec2::zero();
}

Rect GLView::getVisibleRect() const {
    return Rect(getVisibleOrigin(), getVisibleSize());
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    // The viewport offset moves the origin only; width and height are just scaled.
    glViewport(toPixels(x * _scaleX + _viewPortRect.origin.x), toPixels(y * _scaleY + _viewPortRect.origin.y),
               toPixels(w * _scaleX), toPixels(h * _scaleY));
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(toPixels(x * _scaleX + _viewPortRect.origin.x), toPixels(y * _scaleY + _viewPortRect.origin.y),
              toPixels(w * _scaleX), toPixels(h * _scaleY));
}

bool GLView::isScissorEnabled() const {
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

Rect GLView::getScissorRect() const {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // Inverse of setScissorInPoints, exact only up to the rounding to whole pixels done there.
    return Rect((static_cast<float>(box[0]) - _viewPortRect.origin.x) / _scaleX,
                (static_cast<float>(box[1]) - _viewPortRect.origin.y) / _scaleY, static_cast<float>(box[2]) / _scaleX,
                static_cast<float>(box[3]) / _scaleY);
}

Vec2 GLView::frameToDesign(float x, float y) const {
    // Frame y grows downwards from the top edge; design y grows upwards from the bottom.
    float flippedY = _frameSize.height - y;
    // With a 1920x1080 frame, scale 2 and viewport y -100, the top-left pixel (0, 0) flips to y
    // 1080 and becomes (0, 590), the top of the visible area.
    return Vec2((x - _viewPortRect.origin.x) / _scaleX, (flippedY - _viewPortRect.origin.y) / _scaleY);
}

Vec2 GLView::designToFrame(const Vec2& point) const {
    float x = point.x * _scaleX + _viewPortRect.origin.x;
    float y = point.y * _scaleY + _viewPortRect.origin.y;
    return Vec2(x, _frameSize.height - y);
}

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
    dispatchTouches(TouchPhase::Began, num, ids, xs, ys);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) {
    dispatchTouches(TouchPhase::Moved, num, ids, xs, ys);
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) {
    dispatchTouches(TouchPhase::Ended, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]) {
    dispatchTouches(TouchPhase::Cancelled, num, ids, xs, ys);
}

// Updates the slot of each reported finger, then sends one event carrying all touches that were
// accepted.
void GLView::dispatchTouches(TouchPhase phase, int num, intptr_t ids[], float xs[], float ys[]) {
    if (num <= 0 || !ids || !xs || !ys) return;
    // Held for the whole dispatch: a listener may cancel every touch while it is being told
    // about one of them.
    std::vector<RefPtr<Touch>> touches;
    for (int i = 0; i < num; ++i) {
        TouchSlot* slot = nullptr;
        for (auto& s : _touches) {
            if (s.used && s.platformId == ids[i]) slot = &s;
        }
        if (phase == TouchPhase::Began) {
            if (slot) continue;  // already down: a repeated began is noise
            // Taking the first free slot yields the lowest free id: with ids 0 and 2 down, the
            // next finger gets 1.
            for (auto& s : _touches) {
                if (!s.used) {
                    slot = &s;
                    break;
                }
            }
            if (!slot) {
                ENGINE_LOGW(kTag, "more than %d touches; ignoring one", kMaxTouches);
                continue;
            }
            slot->used = true;
            slot->platformId = ids[i];
            // The slot owns this reference until the finger ends, is cancelled, or the view is
            // destroyed.
            slot->touch = new Touch();
        } else if (!slot) {
            continue;  // never began (or already ended)
        }
        // The touch id is the slot's index, so it stays the same while the finger is down.
        int touchId = static_cast<int>(slot - _touches);
        slot->touch->setTouchInfo(touchId, frameToDesign(xs[i], ys[i]), Vec2(xs[i], ys[i]));
        touches.emplace_back(slot->touch);
        // The slot is freed before listeners run, so they no longer see this finger as active and
        // a nested cancelAllTouches() does not report it twice. The reference in `touches` must be
        // taken first, as it keeps the touch alive.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            slot->touch->release();
            *slot = TouchSlot();
        }
    }
    // When every finger was ignored, no empty event is sent.
    if (touches.empty()) return;

    EventTouch::EventCode code = EventTouch::EventCode::BEGAN;
    switch (phase) {
        case TouchPhase::Began:
            code = EventTouch::EventCode::BEGAN;
            break;
        case TouchPhase::Moved:
            code = EventTouch::EventCode::MOVED;
            break;
        case TouchPhase::Ended:
            code = EventTouch::EventCode::ENDED;
            break;
        case TouchPhase::Cancelled:
            code = EventTouch::EventCode::CANCELLED;
            break;
    }
    // The event is given plain pointers; `touches` owns the objects behind them until dispatch
    // returns.
    std::vector<Touch*> raw;
    raw.reserve(touches.size());
    for (const auto& t : touches) raw.push_back(t.get());
    EventTouch event(code, std::move(raw));
    // Without a dispatcher the event is dropped, but the slots have already been updated.
    if (EventDispatcher* d = dispatcher()) d->dispatchEvent(&event);
}

void GLView::cancelAllTouches() {
    // The fingers are copied out first because cancelling clears the slots. Arrays of kMaxTouches
    // fit even a full table.
    intptr_t ids[kMaxTouches];
    float xs[kMaxTouches];
    float ys[kMaxTouches];
    int n = 0;
    for (const auto& s : _touches) {
        if (!s.used) continue;
        ids[n] = s.platformId;
        xs[n] = s.touch->getLocationInView().x;
        ys[n] = s.touch->getLocationInView().y;
        ++n;
    }
    // All fingers go out in a single cancelled event, at their last known positions.
    if (n > 0) handleTouchesCancel(n, ids, xs, ys);
}

int GLView::getActiveTouchCount() const {
    int n = 0;
    for (const auto& s : _touches) n += s.used ? 1 : 0;
    return n;
}

void GLView::handleKey(KeyCode code, bool pressed) {
    // Keys without an engine code produce no event.
    if (code == KeyCode::None) return;
    EventKeyboard event(code, pressed);
    if (EventDispatcher* d = dispatcher()) d->dispatchEvent(&event);
}

}  // namespace engine
